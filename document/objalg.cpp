/*
 * Keeps an algorithm's id and string in step with its record, its property page and the
 * registration table, and gives wire traces their two ends. The object is a member under
 * IdAlgorithm, the kind under which controls enter themselves as referrers, so its id must stay
 * the same from Register to Unregister. A trace visits an algorithm twice at most: at the start it
 * turns an input number into a pin to follow, and at the end it turns the pin it came through into
 * an output number. What is not specific to algorithms goes on to the base class.
 */
#include "document/objalg.h"

#include <algorithm>
#include <cctype>

#include "document/contable.h"
#include "document/objhost.h"
#include "qv/precond.h"
#include "resources/propedit_ids.h"

QvCollectable *NewAlgorithmObject() { return new QvAlgorithmObject; }

void QvAlgorithmObject::InitClass() { QvCollectable::RegisterClass(kShortHand, NewAlgorithmObject, "Algorithm"); }

void QvAlgorithmObject::SaveFields(SaveInfo &info) const {
    QvParentWithNodesObject::SaveFields(info);
    info.Id(kTagAlgId, GetAlgId());
    info.Text(kTagAlgorithmString, algorithmString_);
}

void QvAlgorithmObject::RestoreField(int16_t tag, RestoreInfo &info) {
    if (tag == kTagAlgId)
        SetAlgId(info.Id());
    else if (tag == kTagAlgorithmString)
        algorithmString_ = info.Text();
    else
        QvParentWithNodesObject::RestoreField(tag, info);
}

QvObject &QvAlgorithmObject::CopyTo(QvObject &other) const {
    QvParentWithNodesObject::CopyTo(other);
    CopyTarget<QvAlgorithmObject>(other).algorithmString_ = algorithmString_;
    return other;
}

// Entered also under id 0, so that a new or pasted algorithm is numbered.
void QvAlgorithmObject::Register(const RegisterInfo &info) {
    // The base goes first because GetTable() is asked right after it.
    QvParentWithNodesObject::Register(info);
    if (GetTable())
        GetTable()->AddMember(IdAlgorithm, GetAlgId(), this);
}

void QvAlgorithmObject::RegisterIds(QvRegTable &table) const {
    QvParentWithNodesObject::RegisterIds(table);
    // Enters the id in the table passed in, which need not be the one GetTable() answers.
    table.AddMember(IdAlgorithm, GetAlgId(), const_cast<QvAlgorithmObject *>(this));
}

void QvAlgorithmObject::Unregister() {
    // The entry is taken out under the current id and before the base lets go of the registration,
    // the reverse of Register.
    if (GetTable())
        GetTable()->RemoveMember(IdAlgorithm, GetAlgId(), this);
    QvParentWithNodesObject::Unregister();
}

void QvAlgorithmObject::ChangeId(const ChangeIdInfo &info) {
    // A registered object has a table entry under its old id; changing the id then would make
    // Unregister look for the wrong entry.
    QV_REQUIRE(!IsRegistered(), "!registered");
    // Only an owned id is changed here. With id 5, a change from 5 to 9 gives 9, while a change
    // from 6 leaves it to the base.
    if (info.kind == IdAlgorithm && info.op == ChangeIdInfo::Owned && info.oldId == GetAlgId())
        SetAlgId(info.newId);
    else
        QvParentWithNodesObject::ChangeId(info);
}

bool QvAlgorithmObject::Query(int32_t code) {
    if (code == QueryIsAlgorithm)
        return true;
    if (code == QueryIsSubPreset) {
        std::string upper = algorithmString_;
        // The search ignores case by working on an upper-case copy, so "SubPreset2" matches. The
        // unsigned char parameter matters: std::toupper is undefined for negative char values.
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        return upper.find("SUBPRESET") != std::string::npos;
    }
    return QvParentWithNodesObject::Query(code);
}

bool QvAlgorithmObject::QueryValue(int32_t code, void *value) {
    switch (code) {
    // The caller must pass a pointer to the type that goes with the code, since nothing here can
    // check it.
    case QueryAlgorithmString: *static_cast<std::string *>(value) = algorithmString_; return true;
    case QueryAudioInputs: *static_cast<int32_t *>(value) = GetNodeCount(Left); return true;
    case QueryControlInputs: *static_cast<int32_t *>(value) = GetNodeCount(Top); return true;
    default: return QvParentWithNodesObject::QueryValue(code, value);
    }
}

void QvAlgorithmObject::TransferToDialog(PropertyEditor &editor) {
    QvParentWithNodesObject::TransferToDialog(editor);
    editor.SetText(IDC_PROP_ALG_STRING, algorithmString_);
    editor.SetHex(IDC_PROP_ALG_ID, GetAlgId());
}

void QvAlgorithmObject::TransferFromDialog(PropertyEditor &editor) {
    QvParentWithNodesObject::TransferFromDialog(editor);
    editor.GetText(IDC_PROP_ALG_STRING, algorithmString_);
    SetAlgId(editor.GetHex(IDC_PROP_ALG_ID, GetAlgId()));
}

// Takes one step of a trace. On the start state it picks the input pin to follow; on the working
// state it decides whether the pin it was reached from is an output. Other states are left
// untouched.
void QvAlgorithmObject::Trace(TraceWireInfo &info) {
    QV_REQUIRE(info.currobject == this, "info.currobject == this");
    const bool control = info.kind == 1;
    if (info.state == TraceWireInfo::StateStart) {
        QV_REQUIRE(info.destalg == this, "info.destalg == this");
        const int side = control ? Top : Left;
        const NodeList &inputs = GetNodes(side);
        // Counts and pins come from the view: a missing input fails the trace, not the program.
        if (info.destinput < 0 || info.destinput >= GetNodeCount(side) ||
            info.destinput >= static_cast<int32_t>(inputs.size())) {
            info.state = TraceWireInfo::StateUnfollowable;
            return;
        }
        // The destination is noted now, as later steps run in other objects. With two inputs,
        // destinput 1 picks the second pin and 2 has already failed above.
        info.destSetId = GetSetId();
        info.destAlgId = GetAlgId();
        info.nextobject = inputs[static_cast<size_t>(info.destinput)].get();
        info.visited.push_back(this);
        info.state = TraceWireInfo::stateworking;
        return;
    }
    if (info.state != TraceWireInfo::stateworking)
        return;
    // The pin's place on the output side is the output number, counted from 0; a pin that is not
    // on that side gives a negative index.
    const int32_t output = IndexOfNode(control ? Bottom : Right, info.lastobject);
    if (output < 0) {
        info.state = TraceWireInfo::StateUnfollowable;  // came in through one of its inputs
        return;
    }
    info.sourceObject = this;
    info.sourceSetId = GetSetId();
    info.sourceAlgId = GetAlgId();
    info.sourceOutput = output;
    info.visited.push_back(this);
    info.state = TraceWireInfo::StateFound;
}
