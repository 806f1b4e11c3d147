// The records handed to QvObject's virtual operations, and the codes of its questions.
// Every record is owned by the caller and valid only during the call.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/settings.h"  // QvColor

class QvDC;
class QvObject;
class QvRegTable;
class QvView;

struct RegisterInfo {
    QvRegTable *table = nullptr;
    QvView *view = nullptr;
    QvObject *object = nullptr;  // the parent that owns the view's nodes (external nodes)
    // Handed down by a parent to the objects of its child view; 0 for a top-level view.
    uint32_t setId = 0;
    uint32_t channel = 0;
    uint32_t algId = 0;
};

// Renumbering: the object changes the field of this kind that equals oldId in the given role.
struct ChangeIdInfo {
    enum : int32_t { Referred = 0, Owned = 1 };
    int32_t kind = 0;
    int32_t op = Referred;
    uint32_t oldId = 0;
    uint32_t newId = 0;
};

struct MoveInfo {
    enum : int32_t { Offset = 0, Absolute = 1, EndNodeMoved = 2 };
    int32_t mode = Offset;
    int32_t x = 0;
    int32_t y = 0;
    uint32_t nodeId = 0;  // EndNodeMoved: the node that moved
};

struct GestureInfo {
    enum : int32_t { Press = 0, Drag = 1, Release = 2, Cancel = 3, ControlDoubleClick = 4, EditDoubleClick = 5 };
    int32_t kind = Press;
    int32_t dx = 0;  // pointer movement since the press, in view units times scale
    int32_t dy = 0;
    int32_t scale = 12;
};

struct ChangeStringInfo {
    enum : int32_t { Label = 0, ValueText = 1 };
    enum : int32_t { Get = 0, Set = 1, Commit = 2 };
    int32_t selector = Label;
    int32_t op = Get;
    std::string text;
};

struct IdInfo {
    enum : int32_t { ControlId = 0, GroupId = 1 };
    enum : int32_t { Get = 0, Set = 1 };
    int32_t which = ControlId;
    int32_t op = Get;
    uint32_t oldId = 0;
    uint32_t newId = 0;
};

struct PaintInfo {
    QvDC *dc = nullptr;
    QvDC *memDC = nullptr;  // for bitmaps
    bool drawSelection = false;  // the view is the active one
    QvColor background = 0;
    QvColor ink = 0;
    bool lightInk = false;  // ink is white
    // Printed on white: an object coloured as the view's background (`viewBackground`, as near
    // as the palette shows it) blends into it on screen, and prints in the paper's colour.
    bool whitePaper = false;
    QvColor viewBackground = 0;
};

// A value reported by the sound engine.
struct NotifyInfo {
    enum : int32_t { ParameterValue = 2 };
    int32_t kind = ParameterValue;
    uint32_t id = 0;
    uint32_t reserved = 0;
    int32_t value = 0;
    std::string text;
};

// The compile's walk from an algorithm input back to the output that feeds it.
struct TraceWireInfo {
    enum : int32_t {
        StateStart = 0,
        stateworking = 1,
        StateLoop = 2,
        StateUnconnected = 3,
        StateAmbiguous = 4,
        StateUnfollowable = 5,
        StateFound = 6,
    };
    enum : int32_t { WireRed = 1, WireGreen = 2, WireBlue = 4 };
    int32_t kind = 0;  // 0 audio input, 1 control input
    int32_t wireFlags = 0;
    int32_t state = StateStart;
    QvObject *destalg = nullptr;
    uint32_t destSetId = 0;
    int32_t destChannel = 0;
    uint32_t destAlgId = 0;
    int32_t destinput = 0;
    QvObject *lastobject = nullptr;
    QvObject *currobject = nullptr;
    QvObject *nextobject = nullptr;
    std::vector<QvObject *> visited;  // refers only; emptied when the trace ends
    QvObject *sourceObject = nullptr;
    uint32_t sourceSetId = 0;
    int32_t sourcechanid = 0;
    uint32_t sourceAlgId = 0;
    int32_t sourceOutput = 0;
};

using ObjectFunc = void (*)(QvObject *object, void *arg);

struct ForEachInfo {
    ObjectFunc callback = nullptr;
    void *arg = nullptr;
    bool deep = false;  // parents also walk the objects of their child views
};

// QvObject::Query. A class answers the codes it knows and passes the others to its base.
enum QueryCode : int32_t {
    QueryIsEditable = 2,
    QueryCanEditProperties = 3,
    QueryIsControllable = 4,
    QueryIsPaintable = 5,
    QueryCanTypeText = 6,
    QueryCanTypeValue = 7,
    QueryHasValue = 8,
    QueryCanDelete = 9,
    QueryCanCopy = 10,
    QuerySendValue = 11,
    QueryOpensOnDoubleClick = 12,
    QueryOpensInEditMode = 13,
    QueryIsParentWithNodes = 14,
    QueryIsNode = 15,
    QueryIsSourceNode = 16,
    QueryIsSinkNode = 17,
    QueryIsAudioNode = 18,
    QueryIsControlNode = 19,
    QueryIsInternalNode = 20,
    QueryIsExternalNode = 21,
    QueryIsWire = 22,
    QueryCanAcceptWire = 25,
    QueryIsAlgorithm = 26,
    QueryIsVirtualSet = 27,
    QueryIsSubPreset = 28,
    QueryHasControlId = 29,
    QueryIsGrouped = 30,
    QueryCheckOrphan = 35,
    QueryCheckOrphanWire = 36,
    QueryCheckOrphanControl = 37,
    QueryViewOpened = 38,
    QueryViewClosed = 39,
};

// QvObject::QueryValue: the value points at the caller's variable of the code's type.
enum QueryValueCode : int32_t {
    QueryAlgorithmString = 40,
    QueryAudioInputs = 41,
    QueryControlInputs = 42,
    QueryAttachPoint = 43,
    QueryCloseChildWindow = 44,
    QueryChannel = 45,
    QuerySetChannel = 46,
    QueryChannelCount = 47,
    QueryChannelNodesLeft = 48,
    QueryChannelNodesRight = 49,
    QueryChannelNodesTop = 50,
    QueryChannelNodesBottom = 51,
    QueryWireEnds = 52,
};

// Property dialog templates.
extern const char *const kNullPropEditDlg;  // "NULL_PROPEDITDLG"
extern const char *const kGraphicPropEditDlg;
extern const char *const kBlockPropEditDlg;
extern const char *const kVirtualParentPropEditDlg;
extern const char *const kAlgorithmPropEditDlg;
extern const char *const kControlPropEditDlg;
extern const char *const kProgramPropEditDlg;
