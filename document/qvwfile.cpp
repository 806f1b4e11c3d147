#include "document/qvwfile.h"

#include <functional>
#include <limits>

#include "document/view.h"
#include "foundation/polltimer.h"
#include "foundation/statusbar.h"
#include "qv/qvfile.h"
#include "qv/qvfs.h"
#include "qv/safesave.h"

namespace {

ViewFileUi *g_ui = nullptr;


void ShowProgress(const char *what, int32_t percent) {
    std::string text = std::string(what) + " " + std::to_string(percent) + "%";
    SetStatusText(kProgressPane, text.c_str());
}

void RefuseWriteProtected(const std::string &fileName) {
    if (LookAtName(fileName) == NameKind::ReadOnlyFile)
        QV_FILE_ERROR(FileError::WriteProtected);
}

// One section written through `write`, which returns the section's user value. A failure
// drops the section (the file's destructor would otherwise record it).
void WriteSection(QvFile &file, uint32_t id, const std::function<uint32_t(ByteWriter &)> &write) {
    ByteWriter *out = file.BeginSection(id);
    if (!out)
        QV_FILE_ERROR(FileError::WriteFailed);
    uint32_t userValue = 0;
    try {
        userValue = write(*out);
    } catch (...) {
        file.AbortSection();
        throw;
    }
    if (!file.EndSection(userValue))
        QV_FILE_ERROR(FileError::WriteFailed);
}

// The new file is built in memory and written once, whole.
void StartNewFile(QvFile &file) {
    if (!file.CreateInMemory())
        QV_FILE_ERROR(FileError::WriteFailed);
}

// A save that the platform refused, with its reason. A full disk is what the code's own text
// already says.
[[noreturn]] void FailSave(const FsResult &r) {
    switch (r.fault) {
    case FsFault::NoSpace:
    case FsFault::None: QV_FILE_ERROR(FileError::WriteFailed);
    case FsFault::ReadOnly: QV_FILE_ERROR_TEXT(FileError::WriteProtected, "access is denied (" + FsResultText(r) + ")");
    default: QV_FILE_ERROR_TEXT(FileError::WriteFailed, FsResultText(r));
    }
}

// The file was changed on disk since it was read: nothing was written, the caller asks.
struct ChangedOnDisk {};

// The complete new file takes the target's place; with `backup` the old file stays as the ".BAK".
void SaveWhole(QvFile &file, bool backup, const FileStamp &expected = FileStamp{}, FileStamp *stamp = nullptr) {
    if (!file.SaveWhole(backup, expected, stamp)) {
        if (file.fsResult().fault == FsFault::Changed)
            throw ChangedOnDisk{};
        FailSave(file.fsResult());
    }
    if (backup && !file.backupResult().ok())
        GetViewFileUi().ShowFailure("Backup Not Kept", file.fileName() + " was saved, but the previous version could not "
                                                       "be kept as " + QvFile::MakeBackupName(file.fileName()) +
                                                       " because " + FsResultText(file.backupResult()) + ".");
}

std::string BaseNameOf(const std::string &path) {
    std::string name, ext;
    SplitPath(path, nullptr, nullptr, &name, &ext);
    return name + ext;
}

// A file that reads as a whole data file with a view in it.
bool HoldsWholeView(const std::string &path) {
    QvFile f(path);
    return f.IsValid() && f.OpenSection(QVSEC_OBJECTS) != nullptr;
}

// Why a view file cannot be opened: a folder in the way, a lock, or, for a missing file, the
// whole copy a save left beside it that the user can restore from.
[[noreturn]] void FailOpen(const std::string &fileName, const SavedCopies &saved) {
    FsResult r = CheckReadable(fileName);
    switch (r.fault) {
    case FsFault::None:
    case FsFault::NotFound: break;
    case FsFault::IsFolder: QV_FILE_ERROR_TEXT(FileError::NotFound, "the name is that of a folder, not of a file");
    case FsFault::ReadOnly: QV_FILE_ERROR_TEXT(FileError::ReadFailed, "access to the file is denied");
    default: QV_FILE_ERROR_TEXT(FileError::ReadFailed, FsResultText(r));
    }
    const std::string name = BaseNameOf(fileName);
    if (!saved.lastSaved.empty())
        QV_FILE_ERROR_TEXT(FileError::NotFound, "file not found (" + saved.lastSaved +
                                                    " holds the last saved version: rename it to " + name +
                                                    " to restore it)");
    if (!saved.backup.empty())
        QV_FILE_ERROR_TEXT(FileError::NotFound, "file not found (" + saved.backup +
                                                    " holds the version before the last save: copy it to " +
                                                    name + " to restore it)");
    QV_FILE_ERROR(FileError::NotFound);
}

void WriteInfoBlock(QvFile &file, const ViewFileInfo &info) {
    WriteSection(file, QVSEC_VIEWINFO, [&info](ByteWriter &out) {
        out.I16(kViewInfoVersion);
        for (const std::string *text : {&info.textB, &info.textA, &info.textC}) {
            if (text->size() > kMaxTextField)
                QV_FILE_ERROR(FileError::WriteFailed);
            WriteString(out, *text);
        }
        return 0u;
    });
}

// The view's record with progress; the user value is the number of records written, which the
// reader checks.
void WriteViewWithProgress(QvFile &file, const QvView *view) {
    WriteSection(file, QVSEC_OBJECTS, [view](ByteWriter &out) {
        SaveInfoWithProgress info(out, 0);
        SetStatusText(kProgressPane, "Counting Objects...");
        int32_t total = 0;
        view->CountObjects(total);
        info.total = total;
        SetStatusText(kProgressPane, "Saving View...");
        QvCollectable::SaveObject(view, &info);
        return static_cast<uint32_t>(info.count);
    });
}

// A section that cannot be opened although the table names it: a file the platform cannot open
// again (a path longer than its calls take) has that reason; a good one is damaged.
[[noreturn]] void FailSection(const QvFile &file) {
    FsResult r = CheckReadable(file.fileName());
    if (!r.ok())
        QV_FILE_ERROR_TEXT(FileError::ReadFailed, FsResultText(r));
    QV_FILE_ERROR(file.error() == QVE_FILE_READ ? FileError::ReadFailed : FileError::Corrupt);
}

}  // namespace

ViewFileUi::~ViewFileUi() = default;

void SetViewFileUi(ViewFileUi *ui) { g_ui = ui; }
ViewFileUi &GetViewFileUi() { return g_ui ? *g_ui : PlatformViewFileUi(); }

int32_t ProgressPercent(int32_t done, int32_t total) {
    if (total == 0)
        return done;
    double p = (static_cast<double>(done) + 1.0) * 100.0 / static_cast<double>(total);
    // A damaged total must not make the conversion overflow.
    if (p >= static_cast<double>(std::numeric_limits<int32_t>::max()))
        return std::numeric_limits<int32_t>::max();
    if (p <= static_cast<double>(std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(p);
}

SaveInfoWithProgress::SaveInfoWithProgress(ByteWriter &out, int32_t total) : SaveInfo(out), total(total) {
    GetViewFileUi().WaitCursor();
}

SaveInfoWithProgress::~SaveInfoWithProgress() { GetViewFileUi().RestoreCursor(); }

bool SaveInfoWithProgress::Cancelled() {
    int32_t p = ProgressPercent(count, total);
    if (p != lastShown) {
        lastShown = p;
        ShowProgress("Saved", p);
    }
    return false;
}

RestoreInfoWithProgress::RestoreInfoWithProgress(ByteReader &in, int32_t total, bool cancelWindow)
    : RestoreInfo(in), total(total) {
    GetViewFileUi().WaitCursor();
}

RestoreInfoWithProgress::~RestoreInfoWithProgress() {
    if (hasCancelWindow)
        GetViewFileUi().CloseCancelWindow();
    GetViewFileUi().RestoreCursor();
}

void RestoreInfoWithProgress::OpenCancelWindow(const std::string &caption, const std::string &message) {
    if (hasCancelWindow)
        return;
    GetViewFileUi().OpenCancelWindow(caption, message);
    hasCancelWindow = true;
}

bool RestoreInfoWithProgress::Cancelled() {
    if (!hasCancelWindow)
        return false;
    int32_t p = ProgressPercent(count, total);
    if (p == lastShown)
        return false;  // asking pumps the window's messages: once a percent is plenty
    lastShown = p;
    ShowProgress("Restored", p);
    return GetViewFileUi().CancelWindowCancelled();
}

std::unique_ptr<QvView> LoadViewFile(const std::string &fileName, bool showCancelWindow, FileStamp *stamp) {
    if (fileName.empty())
        return nullptr;
    TimerRetarder slow;
    try {
        // What an interrupted save left beside the view is never shown.
        SavedCopies saved = RecoverSavedFile(fileName, HoldsWholeView);
        // Stamped before it is read: a change in between is then seen at the save, not missed.
        FileStamp before = stamp ? StampFile(fileName) : FileStamp{};
        QvFile file(fileName);
        if (!file.Exists() || DirectoryExists(fileName))
            FailOpen(fileName, saved);
        if (!file.IsValid() || !file.HasSection(QVSEC_OBJECTS))
            QV_FILE_ERROR(FileError::NotViewFile);
        if (!file.CheckSectionTable())
            FailSection(file);
        uint32_t total = 0;
        file.GetSectionUserValue(QVSEC_OBJECTS, &total);
        ByteReader *in = file.OpenSection(QVSEC_OBJECTS);
        if (!in)
            FailSection(file);
        std::unique_ptr<QvCollectable> root;
        {
            RestoreInfoWithProgress info(*in, static_cast<int32_t>(total), showCancelWindow);
            if (showCancelWindow)
                info.OpenCancelWindow("Loading View File", fileName);
            root = QvCollectable::RestoreObject(&info);
            // A top record cut short by damage still reads as a smaller whole; the bytes left
            // over and the stored count tell it apart from the file that was written.
            if (!in->AtEnd() || (total != 0 && static_cast<uint32_t>(info.count) != total))
                QV_FILE_ERROR(FileError::Corrupt);
        }
        file.CloseSection();
        // Another class at the root is not a view file, however well formed.
        if (!dynamic_cast<QvView *>(root.get()))
            QV_FILE_ERROR(FileError::NotViewFile);
        if (stamp)
            *stamp = before;
        return std::unique_ptr<QvView>(static_cast<QvView *>(root.release()));
    } catch (const FileError &e) {
        SetStatusText(kProgressPane, "File Open Failed");
        GetViewFileUi().ShowFailure("File Open Failed", std::string("View file open failed because ") + e.text +
                                                            " while attempting to load " + fileName + ".");
        return nullptr;
    }
}

bool SaveViewFile(const std::string &fileName, const QvView *view, const ViewFileInfo *info) {
    return SaveViewFileChecked(fileName, view, info, FileStamp{}, nullptr) == ViewSave::Saved;
}

ViewSave SaveViewFileChecked(const std::string &fileName, const QvView *view, const ViewFileInfo *info,
                             const FileStamp &expected, FileStamp *stamp) {
    if (fileName.empty() || !view)
        return ViewSave::Failed;
    TimerRetarder slow;
    try {
        // A quick look before the view is written out; the save looks again, whole, in its turn.
        if (FileChangedSince(fileName, expected, false))
            throw ChangedOnDisk{};
        RefuseWriteProtected(fileName);
        QvFile file(fileName, QvFile::NotRead{});
        StartNewFile(file);
        if (info)
            WriteInfoBlock(file, *info);
        WriteViewWithProgress(file, view);
        SaveWhole(file, true, expected, stamp);
        return ViewSave::Saved;
    } catch (const ChangedOnDisk &) {
        if (stamp)
            *stamp = StampFile(fileName);
        SetStatusText(kProgressPane, "Ready");
        return ViewSave::Changed;
    } catch (const FileError &e) {
        SetStatusText(kProgressPane, "File Save Failed");
        GetViewFileUi().ShowFailure("File Save Failed", std::string("View file save failed because ") + e.text +
                                                            ". " + fileName + " was not saved to disk.");
        return ViewSave::Failed;
    }
}

bool ReadViewFileInfo(const std::string &fileName, std::string &textA, std::string &textB, std::string &textC) {
    if (fileName.empty())
        return false;
    try {
        QvFile file(fileName);
        if (!file.IsValid() || !file.HasSection(QVSEC_VIEWINFO))
            QV_FILE_ERROR(FileError::NotViewFile);
        if (!file.HasSection(QVSEC_OBJECTS))
            QV_FILE_ERROR(FileError::Corrupt);
        ByteReader *in = file.OpenSection(QVSEC_VIEWINFO);
        if (!in)
            FailSection(file);
        RestoreInfo info(*in);
        int16_t version = info.Short();
        std::string b = info.Text();
        std::string a = info.Text();
        bool hasC = version > 1;
        std::string c = hasC ? info.Text() : std::string();
        // Nothing is handed out from an info block that fails half-way.
        textA = a;
        textB = b;
        if (hasC)
            textC = c;
        return true;
    } catch (const FileError &) {
        return false;
    }
}

bool SaveViewFileWithInfo(const std::string &fileName, const QvView *view, const std::string &textA,
                          const std::string &textB, const std::string &textC) {
    if (fileName.empty() || !view)
        return false;
    try {
        RefuseWriteProtected(fileName);
        QvFile file(fileName, QvFile::NotRead{});
        StartNewFile(file);
        WriteInfoBlock(file, ViewFileInfo{textA, textB, textC});
        WriteSection(file, QVSEC_OBJECTS, [view](ByteWriter &out) {
            SaveInfo info(out);
            QvCollectable::SaveObject(view, &info);
            return 0u;
        });
        SaveWhole(file, false);
        return true;
    } catch (const FileError &) {
        return false;
    }
}
