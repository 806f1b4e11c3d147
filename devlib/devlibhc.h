// The header cache of one category directory, "cache.dat": the long names of every device file
// in it, so the Device menu is built without opening each device file. The file is a QvFile
// with one section of id 12 whose user value is the record count; each record is
//
//   u16 version 1, then six text fields (u16 length and bytes): library directory, category
//   directory, device file name with ".dvc", long library, long category, long device name
//
// While one cache is active, LookupHeader answers from it and adds what it reads.
#pragma once
#include <string>
#include <vector>

#include "devlib/devname.h"
#include "qv/bytestream.h"

struct QvdeviceDescription {
    std::string library, category, device;  // the long names
};

// Equal when the device file names are equal ignoring case.
struct QvdeviceHeader {
    QvdevicePath path;  // disk names
    QvdeviceDescription description;
};

constexpr uint16_t kDeviceHeaderVersion = 1;
constexpr const char *kHeaderCacheFileName = "cache.dat";

void WriteDeviceHeader(ByteWriter &out, const QvdeviceHeader &header);
// A record of another version is bad data (a Qverror naming "devlibhc").
void ReadDeviceHeader(ByteReader &in, QvdeviceHeader &header);

class QvdeviceHeaderCache {
public:
    // The path's library and category locate the directory; its device name is ignored.
    explicit QvdeviceHeaderCache(const QvdevicePath &path);
    // Writes the file when records were added (and there are any).
    ~QvdeviceHeaderCache();
    QvdeviceHeaderCache(const QvdeviceHeaderCache &) = delete;
    QvdeviceHeaderCache &operator=(const QvdeviceHeaderCache &) = delete;

    bool Lookup(const QvdevicePath &path, QvdeviceDescription &description);
    const std::string &fileName() const { return fileName_; }
    bool changed() const { return changed_; }
    size_t size() const;

private:
    static constexpr size_t kBuckets = 64;
    static size_t Bucket(const std::string &deviceFile);
    const QvdeviceHeader *Find(const std::string &deviceFile) const;
    void Insert(const QvdeviceHeader &header);

    std::vector<QvdeviceHeader> buckets_[kBuckets];
    std::string fileName_;
    bool changed_ = false;
};

// From the active cache, or straight from the device file's info block without one. False
// when the file has no readable info block.
bool LookupHeader(const QvdevicePath &path, QvdeviceDescription &description);
// The long names of a device file's info block (device, category, library); false when it
// has none that can be read.
bool ReadDeviceInfo(const std::string &fileName, QvdeviceDescription &description);
