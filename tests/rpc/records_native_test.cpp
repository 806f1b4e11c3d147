// Record fields that pass the record's end are a defect of the code that built them.
// Death tests fork, so they run in the native build only.
#include <gtest/gtest.h>

#include "qv/bytestream.h"
#include "qv/rpcdpucall.h"

namespace {

TEST(RecordFields, FieldsPastTheRecordStopTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    uint8_t record[16] = {};
    InitRecord(record, 14);
    ByteWriter fits;
    fits.U32(0x11223344);
    StoreRecordFields(record, 10, fits);
    EXPECT_EQ(record[10], 0x44);
    EXPECT_EQ(record[13], 0x11);
    ByteWriter tooLong;
    tooLong.U32(1);
    tooLong.U8(2);
    EXPECT_DEATH(StoreRecordFields(record, 10, tooLong),
                 "PreCondition failed: fields fit the record, file rpcdpu, line [0-9]+");
    EXPECT_DEATH(StoreRecordFields(record, 15, ByteWriter()), "fields fit the record");
    EXPECT_EQ(record[14], 0);  // nothing written past the end
}

}  // namespace
