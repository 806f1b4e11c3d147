/*
 * Builds, lists and unpacks ZIP archives held whole in memory, with zlib doing the compression and
 * the CRC. For creating, ExpandFilePatterns lists the sources, BuildZipArchive lays out the bytes
 * and CreateZipArchive saves them. For reading, ParseZipDirectory finds the end record and works
 * out where the data of each member lies, and InflateZipMember unpacks from that place.
 * ExtractZipMembers reads and parses the archive again and hands over the output files only after
 * the chosen members have been unpacked and checked. Failures travel up as ZipStatus values, and
 * the first one ends the operation.
 */
#include "qv/zipkit.h"

#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "qv/bytestream.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"

namespace {

constexpr uint32_t kLocalSig = 0x04034b50;
constexpr uint32_t kCentralSig = 0x02014b50;
constexpr uint32_t kEndSig = 0x06054b50;
constexpr size_t kLocalHeader = 30;
constexpr size_t kCentralHeader = 46;
constexpr size_t kEndRecord = 22;
constexpr uint16_t kVersion = 20;      // 2.0: deflate; made on MS-DOS (high byte 0)
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint32_t kAttrArchive = 0x20;
constexpr uint16_t kMaxMembers = 0xFFFF;

uint16_t Get16(const uint8_t *p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Get32(const uint8_t *p) {
    // The low byte comes first, so the bytes 50 4B 03 04 read as 0x04034b50. The top byte is
    // widened before its shift because it could reach the sign bit of an int.
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Reads a whole file of at most `limit` bytes.
ZipStatus ReadWholeFile(const std::string &path, uint64_t limit, ZipStatus cannotOpen,
                        std::vector<uint8_t> *out) {
    FsResult r = ReadFileWhole(path, out, limit);
    // Only callers that pass CannotOpen get ReadFailed for a fault of kind Other; with
    // CannotReadFile every fault gives that one status.
    if (!r.ok())
        return r.fault == FsFault::Other && cannotOpen == ZipStatus::CannotOpen ? ZipStatus::ReadFailed : cannotOpen;
    return out->size() > limit ? ZipStatus::TooLarge : ZipStatus::Ok;
}

bool Deflate(const std::vector<uint8_t> &in, std::vector<uint8_t> *out) {
    z_stream z{};
    // Negative window bits make zlib write a bare deflate stream without its own header and
    // checksum, which is the form a ZIP member holds.
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    // deflateBound gives the worst case for the settings just made, so it has to follow
    // deflateInit2. With that much room one call with Z_FINISH can complete the stream, and any
    // result but Z_STREAM_END is a failure.
    out->resize(deflateBound(&z, static_cast<uLong>(in.size())));
    z.next_in = const_cast<Bytef *>(in.data());
    z.avail_in = static_cast<uInt>(in.size());
    z.next_out = out->data();
    z.avail_out = static_cast<uInt>(out->size());
    int r = deflate(&z, Z_FINISH);
    out->resize(z.total_out);
    deflateEnd(&z);
    return r == Z_STREAM_END;
}

uint32_t Crc(const std::vector<uint8_t> &data) {
    // Called with no data, crc32 returns the starting value for the sum.
    uLong c = crc32(0L, Z_NULL, 0);
    return static_cast<uint32_t>(crc32(c, data.data(), static_cast<uInt>(data.size())));
}

class PatternIterator : public QvfsIterator {
public:
    using QvfsIterator::QvfsIterator;
    // The platform's search also matches short names and takes "?" for none at the end of a
    // name; only the exact match of the long name counts.
    bool Accept(const QvFindData &d) override {
        return MatchFilePattern(pattern().c_str(), d.name);
    }
};

}  // namespace

const char *ZipStatusText(ZipStatus status) {
    switch (status) {
    case ZipStatus::Ok: return "Success";
    case ZipStatus::NoFiles: return "No files match the file patterns";
    case ZipStatus::CannotReadFile: return "A file to be archived cannot be read";
    case ZipStatus::CannotCreate: return "The archive file cannot be created";
    case ZipStatus::WriteFailed: return "Error writing the archive file";
    case ZipStatus::CannotOpen: return "The archive file cannot be opened";
    case ZipStatus::ReadFailed: return "Error reading the archive file";
    case ZipStatus::TooLarge: return "The archive or one of its members is too large";
    case ZipStatus::NotAnArchive: return "The file is not a ZIP archive";
    case ZipStatus::Damaged: return "The archive is damaged";
    case ZipStatus::Unsupported: return "The archive uses a format or compression method that is not supported";
    case ZipStatus::Encrypted: return "The archive holds encrypted members";
    case ZipStatus::BadName: return "The archive holds a member whose name is not a plain file name";
    case ZipStatus::CrcMismatch: return "A member of the archive fails its CRC check";
    case ZipStatus::CompressFailed: return "Compression failed";
    case ZipStatus::CannotWriteMember: return "An extracted file cannot be written";
    }
    return "Unknown archive status";
}

bool IsBareMemberName(const std::string &name) {
    // Two dots are refused anywhere in the name, so a..b.txt fails as well.
    if (name.empty() || name.find("..") != std::string::npos)
        return false;
    for (char c : name)
        if (c == '\\' || c == '/' || c == ':' || static_cast<unsigned char>(c) < 0x20)
            return false;
    return true;
}

std::vector<ZipSource> ExpandFilePatterns(const std::string &patterns) {
    std::vector<ZipSource> out;
    size_t at = 0;
    // The end position itself is allowed: find and substr accept it and give an empty pattern,
    // which is skipped. "a.txt,,*.c" therefore yields two patterns, and the last one sets at past
    // the end to finish the loop.
    while (at <= patterns.size()) {
        size_t comma = patterns.find(',', at);
        std::string one = patterns.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
        at = comma == std::string::npos ? patterns.size() + 1 : comma + 1;
        if (one.empty())
            continue;
        std::string drive, dir, name, ext;
        SplitPath(one, &drive, &dir, &name, &ext);
        PatternIterator it(drive + dir, name + ext);
        // Matches are added pattern by pattern without a look at earlier ones, so a file that fits
        // two patterns is listed twice.
        while (it.Next()) {
            ZipSource s;
            s.path = it.GetPath();
            s.name = it.GetName();
            s.time = it.GetFindData().time;
            s.date = it.GetFindData().date;
            out.push_back(s);
        }
    }
    return out;
}

// The layout is each local header with its name and packed data, then the central directory, then
// the end record. The directory is collected in a second writer during the same pass. The output
// is assigned only on success.
ZipStatus BuildZipArchive(const std::vector<ZipSource> &files, std::vector<uint8_t> *out) {
    if (files.empty())
        return ZipStatus::NoFiles;
    if (files.size() > kMaxMembers)
        return ZipStatus::TooLarge;
    ByteWriter body, central;
    for (const ZipSource &f : files) {
        // The length limit comes from the 16-bit name length in the headers.
        if (!IsBareMemberName(f.name) || f.name.size() > 0xFFFF)
            return ZipStatus::BadName;
        std::vector<uint8_t> data, packed;
        if (f.inMemory) {
            if (f.content.size() > kZipMaxMemberSize)
                return ZipStatus::TooLarge;
            data.assign(f.content.begin(), f.content.end());
        } else {
            ZipStatus s = ReadWholeFile(f.path, kZipMaxMemberSize, ZipStatus::CannotReadFile, &data);
            if (s != ZipStatus::Ok)
                return s;
        }
        if (!Deflate(data, &packed))
            return ZipStatus::CompressFailed;
        uint32_t crc = Crc(data);
        // Taken before the local header is written, because the directory entry must point at that
        // header's signature.
        uint32_t offset = static_cast<uint32_t>(body.size());
        // Both headers share these ten fields, 26 bytes in all. With the signature the local
        // header has 30 bytes, as kLocalHeader says; the central one adds its signature and 16
        // bytes more to reach the 46 of kCentralHeader. A field added or dropped here shifts both
        // and breaks the fixed offsets the parser reads.
        auto header = [&](ByteWriter &w) {
            w.U16(kVersion);  // version needed
            w.U16(0);         // flags
            w.U16(kZipDeflated);
            w.U16(f.time);
            w.U16(f.date);
            w.U32(crc);
            w.U32(static_cast<uint32_t>(packed.size()));
            w.U32(static_cast<uint32_t>(data.size()));
            w.U16(static_cast<uint16_t>(f.name.size()));
            w.U16(0);  // extra field
        };
        body.U32(kLocalSig);
        header(body);
        body.Bytes(f.name.data(), f.name.size());
        body.Bytes(packed.data(), packed.size());

        central.U32(kCentralSig);
        central.U16(kVersion);  // made by
        header(central);
        central.U16(0);  // comment
        central.U16(0);  // disk
        central.U16(0);  // internal attributes
        central.U32(kAttrArchive);
        central.U32(offset);
        central.Bytes(f.name.data(), f.name.size());
        // Tested after each member, so the build stops at the first one that passes the limit.
        if (body.size() > kZipMaxArchiveSize)
            return ZipStatus::TooLarge;
    }
    // The directory begins where the last member's data ends, so its position is taken before it
    // is appended.
    uint32_t centralAt = static_cast<uint32_t>(body.size());
    body.Bytes(central.data().data(), central.size());
    // The end record is 22 bytes: signature, two disk numbers, the member count for this disk and
    // in total, the size and position of the directory, and a comment length of 0.
    body.U32(kEndSig);
    body.U16(0);
    body.U16(0);
    body.U16(static_cast<uint16_t>(files.size()));
    body.U16(static_cast<uint16_t>(files.size()));
    body.U32(static_cast<uint32_t>(central.size()));
    body.U32(centralAt);
    body.U16(0);
    *out = body.take();
    return ZipStatus::Ok;
}

ZipStatus CreateZipArchive(const std::string &path, const std::vector<ZipSource> &files) {
    std::vector<uint8_t> bytes;
    ZipStatus s = BuildZipArchive(files, &bytes);
    if (s != ZipStatus::Ok)
        return s;
    // Written beside the target and moved over it: an archive already there stays whole
    // until the new one is complete.
    FsResult r = SaveFileWhole(path, bytes, false);
    // Only a lack of space is told as a write error; other faults say the archive cannot be
    // created.
    if (!r.ok())
        return r.fault == FsFault::NoSpace ? ZipStatus::WriteFailed : ZipStatus::CannotCreate;
    return ZipStatus::Ok;
}

// The list fills as entries pass their checks, so a fault in a later entry leaves the earlier ones
// in it. Only an Ok status means it is complete.
ZipStatus ParseZipDirectory(const uint8_t *data, size_t size, std::vector<ZipMember> *members) {
    members->clear();
    if (size > kZipMaxArchiveSize)
        return ZipStatus::TooLarge;
    if (size < kEndRecord)
        return ZipStatus::NotAnArchive;
    // The end record is the last one whose comment reaches no further than the file.
    size_t end = SIZE_MAX;
    // The comment after the end record can have up to 65535 bytes, which limits the search. In a
    // file of 100000 bytes it runs from 99978 back to 34443; in a short file it goes back to 0.
    size_t lowest = size - kEndRecord > 0xFFFF ? size - kEndRecord - 0xFFFF : 0;
    // The decrement follows the comparison, so the first position tried is size - 22, the last is
    // lowest itself, and the unsigned counter works for a lowest of 0.
    for (size_t at = size - kEndRecord + 1; at-- > lowest;) {
        if (Get32(data + at) == kEndSig && at + kEndRecord + Get16(data + at + 20) <= size) {
            end = at;
            break;
        }
    }
    if (end == SIZE_MAX)
        return ZipStatus::NotAnArchive;
    const uint8_t *e = data + end;
    uint16_t disk = Get16(e + 4), centralDisk = Get16(e + 6);
    uint16_t onDisk = Get16(e + 8), total = Get16(e + 10);
    uint32_t centralSize = Get32(e + 12), centralAt = Get32(e + 16);
    if (total == 0xFFFF || centralSize == 0xFFFFFFFF || centralAt == 0xFFFFFFFF)
        return ZipStatus::Unsupported;  // ZIP64
    if (disk != 0 || centralDisk != 0 || onDisk != total)
        return ZipStatus::Unsupported;  // spanned
    // Added in 64 bits, since two 32-bit values from the file could wrap and pass the test.
    if (static_cast<uint64_t>(centralAt) + centralSize > end)
        return ZipStatus::Damaged;

    size_t at = centralAt;
    size_t centralEnd = static_cast<size_t>(centralAt) + centralSize;
    for (uint32_t i = 0; i < total; ++i) {
        // Each step below is checked before at moves, so at stays within centralEnd and the
        // subtraction cannot wrap. The room is tested before the signature is read.
        if (centralEnd - at < kCentralHeader || Get32(data + at) != kCentralSig)
            return ZipStatus::Damaged;
        const uint8_t *c = data + at;
        ZipMember m;
        m.flags = Get16(c + 8);
        m.method = Get16(c + 10);
        m.time = Get16(c + 12);
        m.date = Get16(c + 14);
        m.crc = Get32(c + 16);
        m.compressedSize = Get32(c + 20);
        m.size = Get32(c + 24);
        size_t nameLength = Get16(c + 28);
        // The name, the extra field and the comment follow the fixed part: a name of 8 characters
        // with neither of the others moves at by 46 + 8 = 54.
        size_t variable = nameLength + Get16(c + 30) + Get16(c + 32);
        uint32_t local = Get32(c + 42);
        if (centralEnd - at - kCentralHeader < variable)
            return ZipStatus::Damaged;
        m.name.assign(reinterpret_cast<const char *>(c + kCentralHeader), nameLength);
        at += kCentralHeader + variable;

        // All bits set means that the real value is in a ZIP64 extra field, which is not read
        // here.
        if (m.compressedSize == 0xFFFFFFFF || m.size == 0xFFFFFFFF || local == 0xFFFFFFFF)
            return ZipStatus::Unsupported;
        // The whole fixed header has to lie before the directory, and this must be known before
        // its signature and lengths are read.
        if (static_cast<uint64_t>(local) + kLocalHeader > centralAt ||
            Get32(data + local) != kLocalSig)
            return ZipStatus::Damaged;
        // The lengths come from the local header, because its extra field may differ from the one
        // in the directory. A header at 0 with a name of 5 and no extra field puts the data at 35.
        uint64_t dataAt = static_cast<uint64_t>(local) + kLocalHeader + Get16(data + local + 26) +
                          Get16(data + local + 28);
        if (dataAt + m.compressedSize > centralAt)
            return ZipStatus::Damaged;
        // The cast loses nothing: the test above keeps dataAt at or below centralAt, a 32-bit
        // value.
        m.dataOffset = static_cast<uint32_t>(dataAt);
        members->push_back(m);
    }
    return ZipStatus::Ok;
}

ZipStatus InflateZipMember(const uint8_t *data, size_t size, const ZipMember &m,
                           std::vector<uint8_t> *out) {
    out->clear();
    if (m.flags & kFlagEncrypted)
        return ZipStatus::Encrypted;
    if (m.method != kZipStored && m.method != kZipDeflated)
        return ZipStatus::Unsupported;
    // The member is passed in by the caller, so its range is tested against this data again before
    // a pointer is formed from it.
    if (static_cast<uint64_t>(m.dataOffset) + m.compressedSize > size)
        return ZipStatus::Damaged;
    if (m.size > kZipMaxMemberSize)
        return ZipStatus::TooLarge;
    const uint8_t *in = data + m.dataOffset;
    if (m.method == kZipStored) {
        if (m.compressedSize != m.size)
            return ZipStatus::Damaged;
        out->assign(in, in + m.size);
    } else {
        z_stream z{};
        if (inflateInit2(&z, -MAX_WBITS) != Z_OK)
            return ZipStatus::Damaged;
        // One byte of room beyond the stated size shows a member that inflates to more.
        out->resize(static_cast<size_t>(m.size) + 1);
        z.next_in = const_cast<Bytef *>(in);
        z.avail_in = m.compressedSize;
        z.next_out = out->data();
        z.avail_out = static_cast<uInt>(out->size());
        int r = inflate(&z, Z_FINISH);
        size_t produced = z.total_out;
        inflateEnd(&z);
        // Both tests count: a stream may end properly with fewer bytes than stated, or fill the
        // room without ending. A stated size of 10 gives room for 11, and an eleventh byte fails
        // the second test.
        if (r != Z_STREAM_END || produced != m.size) {
            out->clear();
            return ZipStatus::Damaged;
        }
        out->resize(produced);
    }
    // The sum covers the unpacked bytes for stored and deflated members alike. On a mismatch the
    // output is emptied, so no caller is left with content that failed.
    if (Crc(*out) != m.crc) {
        out->clear();
        return ZipStatus::CrcMismatch;
    }
    return ZipStatus::Ok;
}

ZipStatus ReadZipDirectory(const std::string &path, std::vector<ZipMember> *members) {
    members->clear();
    std::vector<uint8_t> bytes;
    ZipStatus s = ReadWholeFile(path, kZipMaxArchiveSize, ZipStatus::CannotOpen, &bytes);
    if (s != ZipStatus::Ok)
        return s;
    return ParseZipDirectory(bytes.data(), bytes.size(), members);
}

ZipStatus ExtractZipMembers(const std::string &path, const std::vector<ZipMember> &members) {
    std::vector<uint8_t> bytes;
    ZipStatus s = ReadWholeFile(path, kZipMaxArchiveSize, ZipStatus::CannotOpen, &bytes);
    if (s != ZipStatus::Ok)
        return s;
    // The archive's own directory: the caller's list only chooses members and their outputs.
    std::vector<ZipMember> found;
    s = ParseZipDirectory(bytes.data(), bytes.size(), &found);
    if (s != ZipStatus::Ok)
        return s;
    // An unpacked member that waits for its output file; nothing is written while a later member
    // can still fail.
    struct Pending {
        std::string output;
        std::vector<uint8_t> data;
    };
    std::vector<Pending> pending;
    uint64_t total = 0;
    for (const ZipMember &want : members) {
        // An empty output path marks a member that was not chosen.
        if (want.outputPath.empty())
            continue;
        if (!IsBareMemberName(want.name))
            return ZipStatus::BadName;
        const ZipMember *m = nullptr;
        for (const ZipMember &f : found)
            if (f.name == want.name && f.dataOffset == want.dataOffset)
                m = &f;
        if (!m)
            return ZipStatus::Damaged;
        Pending p;
        p.output = want.outputPath;
        s = InflateZipMember(bytes.data(), bytes.size(), *m, &p.data);
        if (s != ZipStatus::Ok)
            return s;
        // The unpacked members are all held in memory until the end, so their sum is limited as
        // well as each size.
        total += p.data.size();
        if (total > kZipMaxArchiveSize)
            return ZipStatus::TooLarge;
        pending.push_back(std::move(p));
    }
    // Each member is written whole beside its work file; the work files are replaced only
    // when all are, and a failed move puts back those already replaced.
    std::vector<NewContent> files;
    for (Pending &p : pending)
        files.push_back({p.output, std::move(p.data)});
    return ReplaceFilesTogether(files).ok() ? ZipStatus::Ok : ZipStatus::CannotWriteMember;
}
