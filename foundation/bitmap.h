// The process-wide bitmap cache. Every picture file is read once into a reference-counted
// QvBitMap shared by all its users; a file that cannot be read gives a labelled placeholder
// (cached under the path like a file). Each bitmap keeps up to eight recoloured copies in
// which its key colour shows a requested colour, so controls repainted in their object's
// colour do not rebuild a mask every time.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "ui/gfx/color.h"

struct TimerAction;
class QvDC;
class QvImage;
class QvImageMaker;

constexpr int kRecolorSlots = 8;

class QvBitMap {
public:
    // A depth override of 0 keeps the image's own depth.
    QvBitMap(QvImageMaker &maker, std::string name, std::unique_ptr<QvImage> image, QvColor key,
             int32_t depthOverride);
    ~QvBitMap();

    // At full size with the top-left corner at (x, y): AND for monochrome bitmaps, else copy.
    // The memory context of the caller is the back end's business and is not needed here.
    void DrawAtPoint(QvDC &dc, int32_t x, int32_t y, QvDC *memdc = nullptr) const;
    void Draw(QvDC &dc, int32_t x, int32_t y, QvDC *memdc = nullptr) const { DrawAtPoint(dc, x, y, memdc); }
    void StretchDraw(QvDC &dc, int32_t left, int32_t top, int32_t right, int32_t bottom, QvDC *memdc = nullptr) const;
    // The copy whose key-coloured pixels show `color`, drawn opaque; made or reused.
    void DrawTransparent(QvDC &dc, int32_t x, int32_t y, QvColor color, QvDC *memdc = nullptr);
    // Deletes the recoloured copies not used since the previous sweep (or the bitmap's
    // creation) and starts the next period.
    void Sweep();

    struct Slot {
        std::unique_ptr<QvImage> image;
        QvColor color = 0;
        uint32_t lastUse = 0;
    };

    std::string name;  // the upper-cased path as found: the cache key
    std::unique_ptr<QvImage> image;
    QvColor key;
    uint32_t references = 0;
    uint32_t sweepTime;
    int32_t width, height, depth;
    Slot slots[kRecolorSlots];
    bool placeholder = false;
    std::string error;  // why a placeholder stands in: the file's fault, empty when missing

private:
    int ChooseSlot();
    QvImageMaker &maker_;
};

class QvBitMapCache {
public:
    explicit QvBitMapCache(QvImageMaker &maker);
    ~QvBitMapCache();

    QvBitMap *Find(const std::string &name, QvColor key);
    QvBitMap *FindProgram(const std::string &name, QvColor key);
    // The entry under the upper-cased path, or null.
    QvBitMap *Lookup(const std::string &path) const;
    // One reference less; at zero the entry leaves the cache and is deleted.
    void Release(QvBitMap *bitmap);
    size_t size() const { return entries_.size(); }
    // With more bitmaps than the threshold, sweeps every one of them.
    void Collect();

    QvImageMaker &maker;
    uint32_t collectionPeriod;  // [Orvel] GarbageCollectPeriod (s, default 30) in ms
    int collectionThreshold;    // [Orvel] GarbageCollectThreshold (default 40)
    TimerAction *collectionAction = nullptr;

private:
    QvBitMap *TryPath(const std::string &path, QvColor key, std::string *error);
    QvBitMap *Placeholder(const std::string &path, const std::string &error);
    std::unordered_map<std::string, std::unique_ptr<QvBitMap>> entries_;
};

// Start-up: reads SixteenColorBug and the collection settings; `maker` is the image back end
// (null: the product's). Exit: deletes every bitmap.
void CreateBitmapCache(QvImageMaker *maker = nullptr);
void DeleteBitmapCache();
QvBitMapCache *GetBitmapCache();
// The collection as a timed action every collection period on the poll timer (once); the
// cache's deletion stops it.
void StartBitmapCollection();
void StopBitmapCollection();

// Files that views name: the name as given, then in the current, view and bitmap directories.
QvBitMap *FindBitmap(const char *name, QvColor key);
// The system's own pictures: only in the bitmap directory.
QvBitMap *FindProgramBitmap(const char *name, QvColor key);
QvBitMap *AddBitmapRef(QvBitMap *bitmap);
void ReleaseBitmap(QvBitMap *bitmap);

// Path rules of the lookups (drive letters and backslashes; '/' is taken as a separator too).
std::string UpperPath(const std::string &path);
// A drive, a directory, a file name and an extension, and no wildcards.
bool IsFullPath(const std::string &path);
// The file name and extension of a path.
std::string FileNamePart(const std::string &path);
// The drive and directory of `dir` (which ends in a separator) with the file name of `file`.
std::string JoinBitmapPath(const std::string &dir, const std::string &file);

// What the cache needs of the machine; tests replace it.
struct BitmapEnvironment {
    // The whole file, false when it cannot be opened; may refuse files beyond the reader's limit.
    std::function<bool(const std::string &path, std::vector<uint8_t> *bytes)> readFile;
    std::function<std::string()> currentDirectory;  // with a trailing separator
    std::function<uint32_t()> tickCount;            // milliseconds
};
BitmapEnvironment &GetBitmapEnvironment();
void ResetBitmapEnvironment();
