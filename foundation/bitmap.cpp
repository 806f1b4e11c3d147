/*
 * Loads picture files once, shares them by upper-case path and counts their users. Find and
 * FindProgram try their places through TryPath, fall back on a placeholder picture, and add one
 * reference that ReleaseBitmap must give back; at zero the bitmap is destroyed. Each bitmap also
 * keeps a few recoloured copies for transparent drawing, which a timer action sweeps when they go
 * unused. The process-wide cache must be created before the free functions return anything, and
 * deleting it destroys its bitmaps whatever their counts.
 */
#include "foundation/bitmap.h"

#include <cctype>
#include <cstdio>

#include "foundation/bitmap_platform.h"
#include "foundation/bmpread.h"
#include "foundation/fndsettings.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "qv/qvfs.h"
#include "ui/gfx/dc.h"
#include "ui/gfx/draw.h"
#include "ui/gfx/image.h"

namespace {

constexpr int32_t kPlaceholderSize = 128;
constexpr QvColor kPlaceholderKey = 0x02000000;

QvBitMapCache *g_cache = nullptr;
// When set, new bitmaps are given depth 8 whatever their file says, so RopFor copies even one-bit
// pictures.
bool g_sixteenColorBug = false;

// Index where the file name starts: 5 in "C:\a\b.bmp", 2 in "C:b.bmp", 0 in "b.bmp".
size_t NamePos(const std::string &path) {
    size_t pos = path.find_last_of("\\/");
    if (pos != std::string::npos)
        return pos + 1;
    return path.size() >= 2 && path[1] == ':' ? 2 : 0;
}

uint32_t Now() {
    auto &env = GetBitmapEnvironment();
    return env.tickCount ? env.tickCount() : 0;
}

// One-bit pictures are ANDed onto the target, so their white pixels leave what is there and the
// black ones show.
uint32_t RopFor(int32_t depth) { return depth == 1 ? kRopSrcAnd : kRopSrcCopy; }

}  // namespace

std::string UpperPath(const std::string &path) {
    std::string s = path;
    for (char &c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

bool IsFullPath(const std::string &path) {
    if (path.find_first_of("*?") != std::string::npos)
        return false;
    std::string drive, dir, name, ext;
    SplitPath(path, &drive, &dir, &name, &ext);
    // The extension must be more than its dot, so "C:\A.BMP" passes and "C:\A." does not.
    return !drive.empty() && !dir.empty() && !name.empty() && ext.size() > 1;
}

std::string FileNamePart(const std::string &path) { return path.substr(NamePos(path)); }

// Keeps dir only up to its last separator, so dir must end with one: "C:\PICS\" gives
// "C:\PICS\A.BMP", but "C:\PICS" gives "C:\A.BMP". Any folders in file are dropped.
std::string JoinBitmapPath(const std::string &dir, const std::string &file) {
    return UpperPath(dir.substr(0, NamePos(dir)) + FileNamePart(file));
}

BitmapEnvironment &GetBitmapEnvironment() {
    static BitmapEnvironment env = DefaultBitmapEnvironment();
    return env;
}

void ResetBitmapEnvironment() { GetBitmapEnvironment() = DefaultBitmapEnvironment(); }

// ---- QvBitMap

QvBitMap::QvBitMap(QvImageMaker &maker, std::string path, std::unique_ptr<QvImage> img, QvColor keyColor,
                   int32_t depthOverride)
    : name(std::move(path)), image(std::move(img)), key(keyColor), sweepTime(Now()),
      width(image ? image->Width() : 0), height(image ? image->Height() : 0),
      depth(depthOverride ? depthOverride : image ? image->Depth() : 0), maker_(maker) {}

QvBitMap::~QvBitMap() = default;

void QvBitMap::DrawAtPoint(QvDC &dc, int32_t x, int32_t y, QvDC *) const {
    if (image)
        dc.DrawImage(*image, {x, y}, RopFor(depth));
}

void QvBitMap::StretchDraw(QvDC &dc, int32_t left, int32_t top, int32_t right, int32_t bottom, QvDC *) const {
    if (image)
        dc.StretchImage(*image, {left, top, right, bottom}, RopFor(depth));
}

// Picks a free slot, else the one unused for longest. Ages are unsigned differences from a single
// reading, so a wrapped counter still orders them: now 5 and last use 0xFFFFFFFB give age 10.
int QvBitMap::ChooseSlot() {
    for (int i = 0; i < kRecolorSlots; ++i)
        if (!slots[i].image)
            return i;
    const uint32_t now = Now();
    int oldest = 0;
    for (int i = 1; i < kRecolorSlots; ++i)
        if (now - slots[i].lastUse > now - slots[oldest].lastUse)
            oldest = i;
    return oldest;
}

void QvBitMap::DrawTransparent(QvDC &dc, int32_t x, int32_t y, QvColor color, QvDC *) {
    if (!image)
        return;
    for (Slot &slot : slots) {
        if (slot.image && slot.color == color) {
            slot.lastUse = Now();
            dc.DrawImage(*slot.image, {x, y}, RopFor(depth));
            return;
        }
    }
    Slot &slot = slots[ChooseSlot()];
    // Recolouring is the costly step, so the copy is kept for the next draw in this colour. If
    // none could be made, nothing is drawn and the slot still counts as free.
    slot.image = maker_.Recolored(*image, key, color);
    slot.color = color;
    slot.lastUse = Now();
    if (slot.image)
        dc.DrawImage(*slot.image, {x, y}, RopFor(depth));
}

// Drops the copies not drawn since the previous sweep, so a copy must sit idle for a whole
// interval between sweeps before it goes. The original image stays.
void QvBitMap::Sweep() {
    for (Slot &slot : slots) {
        // Unsigned tick difference: the counter may have wrapped since.
        if (slot.image && static_cast<int32_t>(slot.lastUse - sweepTime) < 0)
            slot = Slot{};
    }
    sweepTime = Now();
}

// ---- QvBitMapCache

QvBitMapCache::QvBitMapCache(QvImageMaker &m)
    : maker(m), collectionPeriod(static_cast<uint32_t>(Read(kGarbageCollectPeriod)) * 1000u),
      collectionThreshold(Read(kGarbageCollectThreshold)) {
    entries_.reserve(64);
}

QvBitMapCache::~QvBitMapCache() = default;

QvBitMap *QvBitMapCache::Lookup(const std::string &path) const {
    auto it = entries_.find(UpperPath(path));
    return it == entries_.end() ? nullptr : it->second.get();
}

QvBitMap *QvBitMapCache::TryPath(const std::string &path, QvColor key, std::string *error) {
    const std::string up = UpperPath(path);
    // A bitmap already held is returned as it is: its first key colour stays, and both key and
    // error are ignored.
    if (QvBitMap *known = Lookup(up))
        return known;
    std::vector<uint8_t> bytes;
    auto &env = GetBitmapEnvironment();
    // An unreadable file leaves error alone, so the caller can tell a missing picture from a
    // damaged one.
    if (!env.readFile || !env.readFile(up, &bytes))
        return nullptr;
    BmpReadResult read = ParseBmpFile(bytes.data(), bytes.size());
    std::unique_ptr<QvImage> image;
    if (read.ok)
        image = maker.FromDib(read.dib);
    if (!image) {
        // Only the first damage is kept, as Find passes the same string through several places.
        if (error && error->empty())
            *error = up + ": " + (read.ok ? "the picture could not be made" : read.error);
        return nullptr;
    }
    auto bitmap = std::make_unique<QvBitMap>(maker, up, std::move(image), key, g_sixteenColorBug ? 8 : 0);
    // Taken before the move; the address stays good while the entry lives.
    QvBitMap *raw = bitmap.get();
    entries_[up] = std::move(bitmap);
    return raw;
}

QvBitMap *QvBitMapCache::Placeholder(const std::string &path, const std::string &error) {
    const std::string up = UpperPath(path);
    if (QvBitMap *known = Lookup(up))
        return known;
    std::vector<std::string> lines{up};
    if (!error.empty())
        lines.push_back("(damaged picture file)");
    auto bitmap = std::make_unique<QvBitMap>(maker, up, maker.Placeholder(lines, kPlaceholderSize),
                                             kPlaceholderKey, g_sixteenColorBug ? 8 : 0);
    bitmap->placeholder = true;
    bitmap->error = error;
    if (!error.empty())
        std::fprintf(stderr, "%s\n", error.c_str());
    QvBitMap *raw = bitmap.get();
    // Stored like a real picture, so repeated requests share it. Find passes the name as it was
    // asked for, so a relative name is normally looked for on disk again before its placeholder is
    // reused.
    entries_[up] = std::move(bitmap);
    return raw;
}

// Looks at the path itself, then for the bare file name in the current directory, the view path
// and the bitmap path. It does not return null: the last resort is a placeholder.
QvBitMap *QvBitMapCache::Find(const std::string &name, QvColor key) {
    auto &env = GetBitmapEnvironment();
    const std::string cwd = env.currentDirectory ? env.currentDirectory() : std::string();
    std::string p = UpperPath(name);
    if (!IsFullPath(p))
        p = JoinBitmapPath(cwd, p);
    std::string error;
    QvBitMap *b = TryPath(p, key, &error);
    if (!b)
        b = TryPath(JoinBitmapPath(cwd, p), key, &error);
    if (!b)
        b = TryPath(JoinBitmapPath(GetViewPath(), p), key, &error);
    if (!b)
        b = TryPath(JoinBitmapPath(GetBitmapPath(), p), key, &error);
    if (!b)
        b = Placeholder(name, error);
    // One reference for each call, even for a shared bitmap or a placeholder.
    ++b->references;
    return b;
}

QvBitMap *QvBitMapCache::FindProgram(const std::string &name, QvColor key) {
    const std::string path = JoinBitmapPath(GetBitmapPath(), UpperPath(name));
    std::string error;
    QvBitMap *b = TryPath(path, key, &error);
    if (!b)
        b = Placeholder(path, error);
    ++b->references;
    return b;
}

void QvBitMapCache::Collect() {
    // A negative threshold turns sweeping off. Otherwise the cache must hold more bitmaps than the
    // threshold; only recoloured copies are dropped, not the entries.
    if (collectionThreshold < 0 || entries_.size() <= static_cast<size_t>(collectionThreshold))
        return;
    for (auto &entry : entries_)
        entry.second->Sweep();
}

void QvBitMapCache::Release(QvBitMap *bitmap) {
    auto it = entries_.find(bitmap->name);
    // The entry must be this very object, not another bitmap now stored under the same name.
    if (it == entries_.end() || it->second.get() != bitmap)
        return;
    if (bitmap->references > 0)
        --bitmap->references;
    // Erasing destroys the bitmap, so the caller's pointer is dead once the last reference goes.
    if (bitmap->references == 0)
        entries_.erase(it);
}

// ---- process-wide

void CreateBitmapCache(QvImageMaker *maker) {
    g_sixteenColorBug = Read(kSixteenColorBug);
    // The timer action is recorded in the old cache, so it is removed before that cache is
    // deleted. Collection stays off until StartBitmapCollection is called for the new one.
    StopBitmapCollection();
    delete g_cache;
    g_cache = new QvBitMapCache(maker ? *maker : ProductImageMaker());
}

namespace {

int32_t CollectBitmaps(void *) {
    if (g_cache)
        g_cache->Collect();
    return 1;
}

}  // namespace

void StartBitmapCollection() {
    // A second call does nothing while an action is running, so there is one sweep timer at a
    // time.
    if (g_cache && !g_cache->collectionAction)
        g_cache->collectionAction =
            AddTimerAction(CollectBitmaps, nullptr, g_cache->collectionPeriod, g_cache->collectionPeriod);
}

void StopBitmapCollection() {
    if (g_cache && g_cache->collectionAction) {
        RemoveTimerAction(g_cache->collectionAction);
        g_cache->collectionAction = nullptr;
    }
}

void DeleteBitmapCache() {
    StopBitmapCollection();
    delete g_cache;
    g_cache = nullptr;
}

QvBitMapCache *GetBitmapCache() { return g_cache; }

QvBitMap *FindBitmap(const char *name, QvColor key) {
    return g_cache && name ? g_cache->Find(name, key) : nullptr;
}

QvBitMap *FindProgramBitmap(const char *name, QvColor key) {
    return g_cache && name ? g_cache->FindProgram(name, key) : nullptr;
}

QvBitMap *AddBitmapRef(QvBitMap *bitmap) {
    if (!bitmap || !g_cache)
        return nullptr;
    ++bitmap->references;
    return bitmap;
}

void ReleaseBitmap(QvBitMap *bitmap) {
    // Once the cache is gone its bitmaps are too, so a late release must not touch the pointer.
    if (bitmap && g_cache)
        g_cache->Release(bitmap);
}
