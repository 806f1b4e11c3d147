// The editing commands of a view: Cut, Copy, Paste, Delete, Select All, Duplicate and
// Properties, each with its enabler. What they do depends on the editor mode: objects in Edit
// mode, control values in Control mode, wires for Delete in Wire mode, a colour for Copy in
// Paint mode. Objects go through one process-wide object clipboard and values through one
// value clipboard, so a copy made in one view can be pasted into another; the platform's
// clipboard is not used. Every handler asks its enabler first, so it is safe to call directly.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "document/undo.h"
#include "document/view.h"

bool CanCut(QvView &view);
bool CanCopy(QvView &view);
bool CanPaste(QvView &view);
bool CanDelete(QvView &view);
bool CanSelectAll(QvView &view);
bool CanDuplicate(QvView &view);
bool CanEditProperties(QvView &view);

void Cut(QvView &view);
void Copy(QvView &view);
void Paste(QvView &view);
void Delete(QvView &view);
void SelectAll(QvView &view);
void Duplicate(QvView &view);
void EditProperties(QvView &view);

// The object clipboard (null until the first Edit-mode Cut or Copy that copied something) and
// the value clipboard (null while it holds nothing).
const QvView *GetClipboardView();
const std::vector<std::string> *GetClipboardValues();
// At exit, and between tests.
void DeleteClipboards();

// Runs the property editor for one page over the objects (clones the command may keep); true
// for OK. Defined by the view room (shell/view/vieweditor_win.cpp); natively there is no dialog
// (editing_native.cpp). Tests script their own (viewedit_testhooks.h).
bool RunPropertyPage(QvView &view, const std::string &page, const std::vector<QvObject *> &objects);

// A property edit: the objects taken out (and the wires that lost a node) are owned until the
// undo puts them back; the edited copies are the view's and are deleted by the undo.
class UndoEditPropertiesObject : public UndoObject {
public:
    UndoEditPropertiesObject(QvView *view, const ObjectList &oldObjects, const ObjectList &newObjects);
    ~UndoEditPropertiesObject() override;
    void Undo() override;
    bool RefersToAny(const ObjectSet &objects) const override;

private:
    ObjectList old_;
    ObjectList new_;
};
void UndoEditProperties(QvView &view, ObjectList &oldObjects, ObjectList &newObjects, int32_t mode);

