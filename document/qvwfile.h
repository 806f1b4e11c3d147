// View files (".qvw") and device files (".dvc"): data files whose section 7 holds the view's
// object tree, one record of the view with every object nested in it, and whose section 8 (in
// device files) holds three description texts that the device library reads without loading
// the objects:
//
//   s16 info version 2, text B, text A, text C (each a 16-bit length and its bytes; C only
//   when the version is above 1)
//
// A save never leaves a half-written file: the new file is written beside the old one and
// replaces it in one move only when it is complete (qv/safesave.h), so the name holds the old
// or the new file at every instant and a failed save leaves the old file (and its ".BAK") as
// they were. A view save keeps the previous version as ".BAK" (not when the file is its own
// ".BAK" name or the ".BAK" there is read-only); a device save keeps no backup. A failure names
// the platform's reason where it knows one (a lock, a folder in the way, access denied).
//
// A load removes what an interrupted save left beside the file; a missing file whose saved
// copy or ".BAK" is there is reported with the name to restore it from.
//
// A load takes the file whole or not at all: a top record that ends before its section does,
// or a record count other than the one stored (when one is), is damage (FileError 3).
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "document/collect.h"

class QvView;

// What reading and writing a view file shows the user.
class ViewFileUi {
public:
    virtual ~ViewFileUi();
    // The wait cursor until the matching RestoreCursor; they nest.
    virtual void WaitCursor() = 0;
    virtual void RestoreCursor() = 0;
    // The "Please Wait" box of a load, with Cancel for users who may cancel.
    virtual void OpenCancelWindow(const std::string &caption, const std::string &message) = 0;
    // Pumps waiting messages, then reports whether Cancel was pressed.
    virtual bool CancelWindowCancelled() = 0;
    virtual void CloseCancelWindow() = 0;
    // An exclamation box with an OK button.
    virtual void ShowFailure(const std::string &title, const std::string &text) = 0;
};

// The platform's (qvwfile_win.cpp: cursor, "Please Wait" box, exclamation box). Natively there
// is no cursor or window, so it shows nothing; a failure still reaches the caller through the
// result, which the native programs report themselves.
ViewFileUi &PlatformViewFileUi();
// For tests that record what is shown; null puts the platform's back.
void SetViewFileUi(ViewFileUi *ui);
ViewFileUi &GetViewFileUi();

// The writing context that reports "Saved n%" in status pane 1; it never cancels.
class SaveInfoWithProgress : public SaveInfo {
public:
    SaveInfoWithProgress(ByteWriter &out, int32_t total);
    ~SaveInfoWithProgress() override;
    bool Cancelled() override;

    int32_t total;
    int32_t lastShown = 1;
};

// The reading context of a load: with a cancel window it reports "Restored n%" and answers
// whether Cancel was pressed; without one it shows nothing and never cancels. It owns the
// cancel window.
class RestoreInfoWithProgress : public RestoreInfo {
public:
    RestoreInfoWithProgress(ByteReader &in, int32_t total, bool cancelWindow);
    ~RestoreInfoWithProgress() override;
    bool Cancelled() override;
    void OpenCancelWindow(const std::string &caption, const std::string &message);

    int32_t total;
    int32_t lastShown = 0;
    bool hasCancelWindow = false;
};

// The percentage shown before a record: (done + 1) x 100 / total, or done when total is 0.
int32_t ProgressPercent(int32_t done, int32_t total);

struct FileStamp;

// The view of the file, owned by the caller, or null after the failure was shown. With `stamp`,
// what the file was when it was read (qv/safesave.h), for a later save to compare with.
std::unique_ptr<QvView> LoadViewFile(const std::string &fileName, bool showCancelWindow, FileStamp *stamp = nullptr);
// The three texts of a device file's info block.
struct ViewFileInfo {
    std::string textA, textB, textC;
};

// False after the failure was shown. With `info` the file gets that info block before the view,
// so a view read from a device file is saved as one.
bool SaveViewFile(const std::string &fileName, const QvView *view, const ViewFileInfo *info = nullptr);
// The same for a file this program opened or saved as `expected`. A file changed on disk since
// is not written and nothing is shown: Changed, with `stamp` then what is there now (the
// `expected` of a save that overwrites it, which asks again if it changes meanwhile). After a
// save `stamp` is the new file's.
enum class ViewSave { Saved, Failed, Changed };
ViewSave SaveViewFileChecked(const std::string &fileName, const QvView *view, const ViewFileInfo *info,
                             const FileStamp &expected, FileStamp *stamp);
// Texts A, B and C of a device file; C is left as it was in a file of info version 1. False,
// without a message, when the file has no info block or cannot be read.
bool ReadViewFileInfo(const std::string &fileName, std::string &textA, std::string &textB, std::string &textC);
// A device file: the info block and the view. False, without a message, on any failure.
bool SaveViewFileWithInfo(const std::string &fileName, const QvView *view, const std::string &textA,
                          const std::string &textB, const std::string &textC);

constexpr int16_t kViewInfoVersion = 2;
