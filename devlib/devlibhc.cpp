/*
 * Keeps the long names of one category's device files in memory, loading them from the cache file
 * at construction and saving them at destruction if something changed. The first cache constructed
 * becomes the active one, and LookupHeader goes through it until it is destroyed. A name not found
 * in the buckets is read from the device file itself and added. The active pointer has no lock, so
 * caches and lookups belong on one thread.
 */
#include "devlib/devlibhc.h"

#include "document/qvwfile.h"
#include "qv/qverror.h"
#include "qv/qvfile.h"
#include "qv/strtools.h"

namespace {

// Not owned: a constructor sets it when it is empty, and the destructor of that same object clears
// it.
QvdeviceHeaderCache *g_active = nullptr;

}  // namespace

void WriteDeviceHeader(ByteWriter &out, const QvdeviceHeader &h) {
    out.U16(kDeviceHeaderVersion);
    // The order of these six fields is the record format, so ReadDeviceHeader must list them in
    // the same order.
    for (const std::string *s : {&h.path.library, &h.path.category, &h.path.device, &h.description.library,
                                 &h.description.category, &h.description.device})
        WriteString(out, *s);
}

void ReadDeviceHeader(ByteReader &in, QvdeviceHeader &h) {
    if (in.U16("header cache record version") != kDeviceHeaderVersion) {
        Qverror e(QVE_FILE_CORRUPT);
        e.file = "devlibhc";
        e.line = 33;
        throw e;
    }
    for (std::string *s : {&h.path.library, &h.path.category, &h.path.device, &h.description.library,
                           &h.description.category, &h.description.device})
        ReadString(in, s, "header cache record");
}

bool ReadDeviceInfo(const std::string &fileName, QvdeviceDescription &d) {
    std::string device, category, library;
    if (!ReadViewFileInfo(fileName, device, category, library))
        return false;
    // ReadViewFileInfo takes device first while the struct starts with library; d stays untouched
    // when the read fails.
    d = {library, category, device};
    return true;
}

QvdeviceHeaderCache::QvdeviceHeaderCache(const QvdevicePath &path)
    : fileName_(CategoryDirectoryOf(path) + "\\" + kHeaderCacheFileName) {
    QvFile file(fileName_);
    uint32_t count = 0;
    ByteReader *in = nullptr;
    if (file.IsValid() && file.GetSectionUserValue(QVSEC_HEADER_CACHE, &count))
        in = file.OpenSection(QVSEC_HEADER_CACHE);
    if (!in) {
        changed_ = true;
    } else {
        // A damaged file keeps what was read before the damage and is written anew.
        try {
            for (uint32_t i = 0; i < count; ++i) {
                QvdeviceHeader h;
                ReadDeviceHeader(*in, h);
                // Insert leaves changed_ alone, so a cache that loads in full is not rewritten
                // unless a lookup adds to it.
                Insert(h);
            }
        } catch (const Qvxmsg &) {
            changed_ = true;
        }
        file.CloseSection();
    }
    if (!g_active)
        g_active = this;
}

QvdeviceHeaderCache::~QvdeviceHeaderCache() {
    if (changed_ && size() > 0) {
        // Built whole and moved over the old cache in one step.
        QvFile file(fileName_);
        if (file.CreateInMemory()) {
            if (ByteWriter *out = file.BeginSection(QVSEC_HEADER_CACHE)) {
                // Counted while writing, because this is the value the constructor reads back as
                // its loop bound.
                uint32_t written = 0;
                for (const auto &bucket : buckets_)
                    for (const QvdeviceHeader &h : bucket) {
                        WriteDeviceHeader(*out, h);
                        ++written;
                    }
                if (file.EndSection(written))
                    file.SaveWhole(false);
            }
        }
    }
    if (g_active == this)
        g_active = nullptr;
}

// Upper-cased as in Find, so that "Eq.dvc" and "EQ.DVC" land in the same bucket.
size_t QvdeviceHeaderCache::Bucket(const std::string &deviceFile) { return HashString(UpperCase(deviceFile)) % kBuckets; }

size_t QvdeviceHeaderCache::size() const {
    size_t n = 0;
    for (const auto &bucket : buckets_)
        n += bucket.size();
    return n;
}

const QvdeviceHeader *QvdeviceHeaderCache::Find(const std::string &deviceFile) const {
    std::string key = UpperCase(deviceFile);
    for (const QvdeviceHeader &h : buckets_[Bucket(deviceFile)])
        if (UpperCase(h.path.device) == key)
            return &h;
    return nullptr;
}

// The first record for a device name stays; a later duplicate is dropped.
void QvdeviceHeaderCache::Insert(const QvdeviceHeader &header) {
    if (!Find(header.path.device))
        buckets_[Bucket(header.path.device)].push_back(header);
}

// The search goes by device file name alone, so the path must lie in the category this cache was
// made for. A failed read is not remembered and is tried again at the next lookup.
bool QvdeviceHeaderCache::Lookup(const QvdevicePath &path, QvdeviceDescription &description) {
    if (const QvdeviceHeader *h = Find(path.device)) {
        description = h->description;
        return true;
    }
    QvdeviceHeader h{path, {}};
    if (!ReadDeviceInfo(DeviceFileOf(path), h.description))
        return false;
    Insert(h);
    changed_ = true;
    description = h.description;
    return true;
}

bool LookupHeader(const QvdevicePath &path, QvdeviceDescription &description) {
    if (g_active)
        return g_active->Lookup(path, description);
    return ReadDeviceInfo(DeviceFileOf(path), description);
}
