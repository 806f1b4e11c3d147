// The header cache "cache.dat" of a category directory.
#include <gtest/gtest.h>

#include "qv/qvfile.h"
#include "tests/devlib/devfixture.h"

namespace {

// These tests check the cache that keeps the long names of a category's devices, so that a scan
// need not open each device file. A QvdeviceHeaderCache reads cache.dat when it is constructed,
// answers Lookup from its records or else from the device file, and writes changes back when it is
// destroyed. That is why caches live in inner blocks here: the file may be examined only after the
// block ends. The helpers read the records back or build the expected bytes by hand.
class HeaderCache : public DevlibTest {
protected:
    std::string CacheFile(const std::string &lib, const std::string &cat) { return Path(lib, cat, "cache.dat"); }
    // The records of a cache file, with its section's user value.
    std::vector<QvdeviceHeader> ReadCache(const std::string &file, uint32_t *userValue) {
        std::vector<QvdeviceHeader> records;
        QvFile f(file);
        EXPECT_TRUE(f.IsValid());
        EXPECT_TRUE(f.GetSectionUserValue(QVSEC_HEADER_CACHE, userValue));
        ByteReader *in = f.OpenSection(QVSEC_HEADER_CACHE);
        // The EXPECT checks above do not stop the helper, so a missing section has to be handled
        // here before the reader is used.
        if (!in)
            return records;
        // Records are read to the end of the section and not up to the user value, so a test can
        // compare the stored count with what is really there.
        while (!in->AtEnd()) {
            QvdeviceHeader h;
            ReadDeviceHeader(*in, h);
            records.push_back(h);
        }
        return records;
    }
    // Appends a string as the file holds it: a 16-bit length, low byte first, then the characters
    // without a closing zero. "standard" becomes 8, 0 and eight letters, ten bytes in all.
    static void Text(std::vector<uint8_t> &out, const std::string &s) {
        out.push_back(static_cast<uint8_t>(s.size()));
        out.push_back(static_cast<uint8_t>(s.size() >> 8));
        out.insert(out.end(), s.begin(), s.end());
    }
};

TEST_F(HeaderCache, RecordBytesFollowTheFormatTable) {
    MakeDevice("standard", "equalizr", "grphce31.dvc", {"Standard", "Equalizer", "Graphic EQ 31"});
    {
        QvdeviceHeaderCache cache(QvdevicePath("standard", "equalizr", ""));
        QvdeviceDescription d;
        // No cache file exists yet, so this reads the device file and adds the record that is
        // written when the block ends.
        ASSERT_TRUE(cache.Lookup({"standard", "equalizr", "grphce31.dvc"}, d));
        EXPECT_EQ(d.library, "Standard");
        EXPECT_EQ(d.category, "Equalizer");
        EXPECT_EQ(d.device, "Graphic EQ 31");
    }
    // A record starts with its version, 1, as 16 bits, followed by the three disk names and the
    // three long names. Here that is 2 bytes, 12 for the six lengths and 58 characters, 72 in all.
    std::vector<uint8_t> want = {1, 0};
    for (const char *s : {"standard", "equalizr", "grphce31.dvc", "Standard", "Equalizer", "Graphic EQ 31"})
        Text(want, s);

    std::vector<uint8_t> bytes = ReadBytes(CacheFile("standard", "equalizr"));
    ASSERT_EQ(bytes.size(), kQvFileHeaderSize + want.size());
    QvFile file(CacheFile("standard", "equalizr"));
    ASSERT_TRUE(file.IsValid());
    ASSERT_EQ(file.SectionCount(), 1u);
    QvSectionEntry e = file.Entry(0);
    EXPECT_EQ(e.id, 12u);
    EXPECT_EQ(e.userValue, 1u);
    EXPECT_EQ(e.start, kQvFileHeaderSize);
    EXPECT_EQ(e.length, want.size());
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin() + kQvFileHeaderSize, bytes.end()), want);
}

TEST_F(HeaderCache, ScanWritesOneRecordPerDeviceAndRebuildsAfterADeviceIsAdded) {
    MakeDevice("standard", "mixer", "mixer4x2.dvc", {"Standard", "Mixer", "Mixer 4x2"});
    MakeDevice("standard", "mixer", "mixer8x2.dvc", {"Standard", "Mixer", "Mixer 8x2"});
    std::string damaged = MakeDevice("standard", "mixer", "mixer2.dvc", {"Standard", "Mixer", "Mixer 2"});
    PrepareDeviceMenu();
    uint32_t count = 0;
    std::vector<QvdeviceHeader> records = ReadCache(CacheFile("standard", "mixer"), &count);
    EXPECT_EQ(count, 3u);
    ASSERT_EQ(records.size(), 3u);
    for (const QvdeviceHeader &h : records) {
        EXPECT_EQ(h.path.library, "standard");
        EXPECT_EQ(h.path.category, "mixer");
        EXPECT_EQ(h.description.library, "Standard");
        // Ties the two halves of a record together: the long name "Mixer 4x2" must shorten to the
        // file name mixer4x2.dvc.
        EXPECT_EQ(ShortenName(h.description.device, 8) + ".dvc", h.path.device);
    }

    // Names now come from the cache: a device file spoilt since is not opened again.
    WriteBytes(damaged, {1, 2, 3});
    // The tree in memory would still know the names, so it is dropped to make the next scan depend
    // on cache.dat.
    Forget();
    EXPECT_NE(Catalog().find("        Mixer 2\n"), std::string::npos);

    // A device defined since: its file is read once and the cache grows.
    MakeDevice("standard", "mixer", "mixer16.dvc", {"Standard", "Mixer", "Mixer 16"});
    Forget();
    EXPECT_NE(Catalog().find("        Mixer 16\n"), std::string::npos);
    // Three records are kept and one is added. The spoilt mixer2.dvc keeps its record because its
    // name is not read again.
    EXPECT_EQ(ReadCache(CacheFile("standard", "mixer"), &count).size(), 4u);
    EXPECT_EQ(count, 4u);
    // A read of the spoilt file would have brought up the damaged file box, so silence shows that
    // both scans left it alone.
    EXPECT_TRUE(ui.lines.empty());
}

TEST_F(HeaderCache, ARecordOfAnotherVersionEndsTheReadAndTheFileIsWrittenAgain) {
    MakeDevice("standard", "dynamics", "limiter.dvc", {"Standard", "Dynamics", "Limiter"});
    MakeDevice("standard", "dynamics", "gate.dvc", {"Standard", "Dynamics", "Gate"});
    {
        QvFile file(CacheFile("standard", "dynamics"));
        ASSERT_TRUE(file.Create());
        ByteWriter *out = file.BeginSection(QVSEC_HEADER_CACHE);
        ASSERT_TRUE(out);
        // The first record names the gate "Old Gate"; the second has version 2.
        WriteDeviceHeader(*out, {{"standard", "dynamics", "gate.dvc"}, {"Standard", "Dynamics", "Old Gate"}});
        // The six strings after the version give the record its usual shape, so the version number
        // alone is what ends the read.
        out->U16(2);
        for (int i = 0; i < 6; ++i)
            WriteString(*out, "x");
        // The section claims two records although just one can be used, so the count must not be
        // taken on trust.
        ASSERT_TRUE(file.EndSection(2));
    }
    {
        QvdeviceHeaderCache cache(QvdevicePath("standard", "dynamics", ""));
        EXPECT_EQ(cache.size(), 1u);
        // A record was dropped, so the cache no longer matches its file and is marked for writing.
        EXPECT_TRUE(cache.changed());
        QvdeviceDescription d;
        ASSERT_TRUE(cache.Lookup({"standard", "dynamics", "GATE.DVC"}, d));  // any case finds it
        EXPECT_EQ(d.device, "Old Gate");
        // The limiter's record was the one dropped, so its name comes from the device file and
        // joins the cache.
        ASSERT_TRUE(cache.Lookup({"standard", "dynamics", "limiter.dvc"}, d));
        EXPECT_EQ(d.device, "Limiter");
    }
    uint32_t count = 0;
    std::vector<QvdeviceHeader> records = ReadCache(CacheFile("standard", "dynamics"), &count);
    // The block above has ended and written the file anew, with the old gate record and the new
    // limiter record, both readable.
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(records.size(), 2u);
}

TEST_F(HeaderCache, NothingIsWrittenForACategoryWithoutDevices) {
    std::filesystem::create_directories(root.root() / "standard" / "empty");
    MakeDevice("standard", "mixer", "mixer4x2.dvc", {"Standard", "Mixer", "Mixer 4x2"});
    PrepareDeviceMenu();
    EXPECT_FALSE(FileExists(CacheFile("standard", "empty")));
    // The mixer category is the control: it proves that the scan ran and does write caches where
    // there are devices.
    EXPECT_TRUE(FileExists(CacheFile("standard", "mixer")));
}

TEST_F(HeaderCache, OnlyTheFirstCacheIsActiveAndLookupReadsTheFileWithoutOne) {
    MakeDevice("standard", "mixer", "mixer4x2.dvc", {"Standard", "Mixer", "Mixer 4x2"});
    MakeDevice("deluxe", "mixer", "mixer4x2.dvc", {"Deluxe", "Mixer", "Mixer 4x2"});
    QvdeviceDescription d;
    // No cache object is alive here, so LookupHeader opens the device file itself, and a missing
    // file gives false.
    ASSERT_TRUE(LookupHeader({"standard", "mixer", "mixer4x2.dvc"}, d));
    EXPECT_EQ(d.library, "Standard");
    EXPECT_FALSE(LookupHeader({"standard", "mixer", "missing.dvc"}, d));
    {
        QvdeviceHeaderCache outer(QvdevicePath("standard", "mixer", ""));
        {
            QvdeviceHeaderCache inner(QvdevicePath("deluxe", "mixer", ""));
            // Although inner was made for this very category, the lookup goes to outer, the first
            // cache alive: outer grows to one record and inner stays empty.
            ASSERT_TRUE(LookupHeader({"deluxe", "mixer", "mixer4x2.dvc"}, d));
            EXPECT_EQ(inner.size(), 0u);
            EXPECT_EQ(outer.size(), 1u);
        }
        ASSERT_TRUE(LookupHeader({"standard", "mixer", "mixer4x2.dvc"}, d));
        EXPECT_EQ(outer.size(), 1u);  // the same file name is held once
    }
    // An inner cache without records leaves no file behind when it is destroyed.
    EXPECT_FALSE(FileExists(CacheFile("deluxe", "mixer")));
}

}  // namespace
