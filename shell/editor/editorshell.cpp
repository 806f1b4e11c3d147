/*
 * The editor shell's mode, typing and clipboard calls are forwarded to the handlers and helpers
 * that do the work. The group collector turns one object into the set it acts with: the current
 * mode picks which kind of id counts, the object supplies its id, and the view's config supplies
 * the members. The shell itself is a single static object, built on the first call.
 */
#include "shell/editor/editorshell.h"

#include "document/contable.h"
#include "qv/precond.h"
#include "shell/editor/modes.h"
#include "shell/editor/viewedit.h"

QvModeHandler &EditorShell::ModeHandler(int32_t mode) { return GetModeHandler(mode); }

void EditorShell::CollectGroupMembers(QvView &view, QvObject *object, ObjectList &list) {
    ::CollectGroupMembers(view, object, list);
}

void EditorShell::CommitTyping(QvView &view) { GetTypingHandler().Commit(view); }
void EditorShell::CancelTyping(QvView &view) { GetTypingHandler().Cancel(view); }
// Both clipboards: the object clipboard is as process-wide as the values.
void EditorShell::DeleteValueClipboard() { DeleteClipboards(); }

void CollectGroupMembers(QvView &view, QvObject *object, ObjectList &list) {
    QV_REQUIRE(object != nullptr, "object != NULL");
    QvRegTable *config = view.GetConfig();
    QV_REQUIRE(config != nullptr, "config != NULL");
    int32_t query, kind, which;
    switch (QvView::GetMode()) {
    case MODE_GESTURE:
        query = QueryHasControlId, kind = IdControl, which = IdInfo::ControlId;
        break;
    case MODE_EDIT:
        query = QueryIsGrouped, kind = IdGroup, which = IdInfo::GroupId;
        break;
    default:
        list.push_back(object);
        return;
    }
    // An ungrouped object stands alone, so past this point its id must not be zero. Results are
    // appended; whatever the caller already had in the list is not cleared here.
    if (!object->Query(query)) {
        list.push_back(object);
        return;
    }
    IdInfo info;
    info.which = which;
    info.op = IdInfo::Get;
    object->AccessId(info);
    QV_REQUIRE(info.oldId != 0, "info.oldid");
    config->GetMembers(kind, info.oldId, list);
}

EditorShell &GetEditorShell() {
    static EditorShell shell;
    return shell;
}
