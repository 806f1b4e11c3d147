/*
 * Ties a control on a view to one engine parameter. Gestures, typed text and button texts go out
 * through the live configuration, and the stored value changes only when Notify brings the
 * engine's answer, so a drag never writes it directly. The parameter id is computed from the set,
 * channel, algorithm and control numbers; table entries and the change group are keyed by it, so
 * these numbers must hold still while the control is registered or shown. Registration comes
 * before Show, which needs the configuration behind the table, and a press must come before a
 * drag, release or cancel.
 */
#include "document/objctrl.h"

#include <algorithm>
#include <cctype>

#include "document/contable.h"
#include "document/liveconfig.h"
#include "document/docsettings.h"
#include "document/objhost.h"
#include "document/style.h"
#include "foundation/polltimer.h"
#include "foundation/settings.h"
#include "qv/precond.h"
#include "qv/strtools.h"
#include "resources/propedit_ids.h"

namespace {

struct OptionBox {
    int control;
    uint16_t option;
};
// One table serves both directions of the property page, so an option added here is both shown and
// read back.
const OptionBox kOptionBoxes[] = {
    {IDC_PROP_GESTURE, QvControlObject::OptGesture},
    {IDC_PROP_BUTTON, QvControlObject::OptButton},
    {IDC_PROP_TYPEABLE, QvControlObject::OptTypeable},
    {IDC_PROP_LOCAL_TEXT, QvControlObject::OptLocalText},
    {IDC_PROP_SHOW_PRESSED, QvControlObject::OptShowPressed},
    {IDC_PROP_FAST_UPDATE, QvControlObject::OptFastUpdate},
    {IDC_PROP_OPEN_ACTION, QvControlObject::OptOpenAction},
    {IDC_PROP_STRING_MATCH, QvControlObject::OptStringMatch},
};

}  // namespace

// The timer action holds a bare pointer to this control and must not outlive it.
QvControlObject::~QvControlObject() { StopRepeat(); }

uint32_t QvControlObject::GetParameterId() const {
    // Packs the numbers into one word: bit 30 says only that there is a set, channel starts at bit
    // 22, algId at bit 8 and controlNumber at bit 0. Set 3, channel 1, algorithm 2, control 5 give
    // 0x40400205. The parts stay apart while channel and controlNumber are at most 255 and algId
    // at most 16383.
    return (setId != 0 ? 1u << 30 : 0u) | channel << 22 | algId << 8 | controlNumber;
}

bool QvControlObject::HasFlaggedStyle() const { return GetStyle() && GetStyle()->indicator != 0; }

QvLiveConfig *QvControlObject::Config() const { return LiveConfigOf(GetTable()); }

// For paths that make sense only on a live control; Config() may be null and is for callers that
// can do without.
QvLiveConfig &QvControlObject::RequireConfig() const {
    QvLiveConfig *config = Config();
    QV_REQUIRE(config != nullptr, "config != NULL");
    return *config;
}

// ---- record

void QvControlObject::SaveFields(SaveInfo &info) const {
    // Without Local text the label carries the engine's text into the record (tag 6001).
    if (!Has(OptLocalText))
        const_cast<QvControlObject *>(this)->SetLabel(valueText);
    QvPrettyObject::SaveFields(info);
    info.Short(kTagValue, value);
    // The option bits pass through a signed 16-bit field; RestoreField casts them back to
    // unsigned, so the top bit survives.
    info.Short(kTagOptions, static_cast<int16_t>(options));
    info.Id(kTagControlNumber, controlNumber);
    info.Id(kTagAlgId, algId);
    info.Text(kTagValueText, valueText);
    // Zero ids and empty texts are left out of the record, so a field that is absent keeps its
    // initial value on restore.
    if (setId != 0)
        info.Id(kTagSetId, setId);
    if (channel != 0)
        info.Id(kTagChannel, channel);
    if (HasTexts()) {
        if (!pressText.empty())
            info.Text(kTagPressText, pressText);
        if (!releaseText.empty())
            info.Text(kTagReleaseText, releaseText);
        if (!repeatText.empty())
            info.Text(kTagRepeatText, repeatText);
    }
    if (controlId != 0)
        info.Id(kTagControlId, controlId);
}

void QvControlObject::RestoreField(int16_t tag, RestoreInfo &info) {
    switch (tag) {
    case kTagLabel:
        QvPrettyObject::RestoreField(tag, info);
        // The label may be either local text or the engine's text, and the options that tell which
        // have not been read yet. Both places hold it until then.
        valueText = GetLabel();
        break;
    case kTagOptions:
        options = static_cast<uint16_t>(info.Short());
        // Settles where the label belongs. With local text the label stays and valueText is
        // emptied; without it valueText keeps the text and the label is emptied. This relies on
        // the label being read before the options. A value text field read later replaces
        // valueText in either case.
        if (Has(OptLocalText))
            valueText.clear();
        else
            SetLabel(std::string());
        break;
    case kTagValue: value = info.Short(); break;
    case kTagControlNumber: controlNumber = info.Id(); break;
    case kTagAlgId: algId = info.Id(); break;
    case kTagValueText: valueText = info.Text(); break;
    case kTagSetId: setId = info.Id(); break;
    case kTagChannel: channel = info.Id(); break;
    case kTagPressText: pressText = info.Text(); break;
    case kTagReleaseText: releaseText = info.Text(); break;
    case kTagRepeatText: repeatText = info.Text(); break;
    case kTagControlId: controlId = info.Id(); break;
    default: QvPrettyObject::RestoreField(tag, info);
    }
}

QvObject &QvControlObject::CopyTo(QvObject &other) const {
    QvPrettyObject::CopyTo(other);
    // The running gesture and the timer action are not copied here: the action's argument is the
    // source control, which alone may remove it.
    QvControlObject &c = CopyTarget<QvControlObject>(other);
    c.value = value;
    c.valueText = valueText;
    c.setId = setId;
    c.channel = channel;
    c.algId = algId;
    c.controlNumber = controlNumber;
    c.options = options;
    c.pressText = pressText;
    c.releaseText = releaseText;
    c.repeatText = repeatText;
    c.controlId = controlId;
    return other;
}

// ---- registration

void QvControlObject::EnterIds(QvRegTable &table) const {
    QvObject *self = const_cast<QvControlObject *>(this);
    if (setId != 0)
        table.AddReferrer(IdVirtualSet, setId, self);
    if (algId != 0)
        table.AddReferrer(IdAlgorithm, algId, self);
    if (controlNumber != 0)
        table.AddReferrer(IdParameter, GetParameterId(), self);
    if (controlId != 0)
        table.AddMember(IdControl, controlId, self);
}

void QvControlObject::Register(const RegisterInfo &info) {
    QvPrettyObject::Register(info);
    // Inside a parent's child view the ids handed down replace the stored ones.
    if (info.setId != 0)
        setId = info.setId;
    if (info.channel != 0)
        channel = info.channel;
    if (info.algId != 0)
        algId = info.algId;
    if (GetTable())
        EnterIds(*GetTable());
}

void QvControlObject::RegisterIds(QvRegTable &table) const {
    QvPrettyObject::RegisterIds(table);
    EnterIds(table);
}

void QvControlObject::Unregister() {
    // Mirrors EnterIds with the same zero tests. The entries go while GetTable() can still be
    // asked, hence before the base call.
    if (QvRegTable *table = GetTable()) {
        if (setId != 0)
            table->RemoveReferrer(IdVirtualSet, setId, this);
        if (algId != 0)
            table->RemoveReferrer(IdAlgorithm, algId, this);
        if (controlNumber != 0)
            table->RemoveReferrer(IdParameter, GetParameterId(), this);
        if (controlId != 0)
            table->RemoveMember(IdControl, controlId, this);
    }
    StopRepeat();
    QvPrettyObject::Unregister();
}

void QvControlObject::ChangeId(const ChangeIdInfo &info) {
    // A change of set or algorithm also changes GetParameterId(), so it belongs before the ids are
    // entered in a table. The control's own id follows only an Owned change, the other two only a
    // Referred one.
    QvPrettyObject::ChangeId(info);
    if (info.kind == IdVirtualSet && info.op == ChangeIdInfo::Referred && info.oldId == setId)
        setId = info.newId;
    else if (info.kind == IdAlgorithm && info.op == ChangeIdInfo::Referred && info.oldId == algId)
        algId = info.newId;
    else if (info.kind == IdControl && info.op == ChangeIdInfo::Owned && info.oldId == controlId)
        controlId = info.newId;
}

uint32_t QvControlObject::GetId(int32_t kind) const {
    switch (kind) {
    case IdVirtualSet: return setId;
    case IdAlgorithm: return algId;
    case IdParameter: return GetParameterId();
    case IdControl: return controlId;
    default: return QvPrettyObject::GetId(kind);
    }
}

void QvControlObject::AccessId(IdInfo &info) {
    if (info.which != IdInfo::ControlId) {
        QvPrettyObject::AccessId(info);
        return;
    }
    if (info.op == IdInfo::Get) {
        info.oldId = controlId;
        return;
    }
    if (info.op != IdInfo::Set)
        return;
    const uint32_t old = controlId;
    // The previous id goes back to the caller even when the new one is equal.
    info.oldId = old;
    controlId = info.newId;
    // A registered control moves its table entry along with the id; otherwise Unregister would
    // look under an id that was never entered. An unchanged id leaves the table alone.
    if (IsRegistered() && GetTable() && old != controlId) {
        if (old != 0)
            GetTable()->RemoveMember(IdControl, old, this);
        if (controlId != 0)
            GetTable()->AddMember(IdControl, controlId, this);
    }
}

// ---- showing

void QvControlObject::Show() {
    const bool wasShown = IsShown();
    QvPrettyObject::Show();
    // Goes on only when this call made the control visible, so repeated calls neither join the
    // change group again nor resend the open text.
    if (wasShown || !IsShown())
        return;
    QvLiveConfig &config = RequireConfig();
    // The parameter joins the change group before the open text is sent, so the poll already
    // covers it when the engine reacts.
    config.AddToChangeGroup(GetParameterId());
    if (Has(OptOpenAction) && !pressText.empty())
        config.SetString(GetParameterId(), pressText);
}

void QvControlObject::Hide() {
    if (!IsShown()) {
        QvPrettyObject::Hide();
        return;
    }
    // Only a shown control needs the configuration here. The closing text goes out first and the
    // change group is left last, the reverse of Show.
    QvLiveConfig &config = RequireConfig();
    if (Has(OptOpenAction) && !releaseText.empty())
        config.SetString(GetParameterId(), releaseText);
    QvPrettyObject::Hide();
    config.RemoveFromChangeGroup(GetParameterId());
}

void QvControlObject::SizeToPreferred() {
    QvPrettyObject::SizeToPreferred();
    if (HasFlag(FlagStyle) && GetStyle()) {
        // The travel is the distance in drag units that covers the full value range in DragValue;
        // without a style a default stands in.
        GetStyle()->GetTravel(&travelX, &travelY);
    } else {
        travelX = kDefaultTravel;
        travelY = kDefaultTravel;
    }
}

// ---- questions and values

bool QvControlObject::Query(int32_t code) {
    // Any way of changing the value counts as having one, while QueryIsControllable leaves out
    // typing.
    const bool hasValue = Has(OptGesture) || Has(OptButton) || Has(OptTypeable);
    switch (code) {
    case QueryIsControllable: return Has(OptGesture) || Has(OptButton);
    case QueryCanTypeText: return Has(OptLocalText) && QvPrettyObject::Query(code);
    case QueryCanTypeValue: return Has(OptTypeable);
    case QueryHasValue:
    case 32:  // the second code that asks for a value
        return hasValue;
    case QuerySendValue: {
        QvLiveConfig *config = Config();
        // True means the text was handed to the configuration, not that the engine accepted it.
        if (!IsRegistered() || !config || !hasValue)
            return false;
        config->SetString(GetParameterId(), valueText);
        return true;
    }
    case QueryHasControlId: return controlId != 0;
    case QueryCheckOrphan:
    case QueryCheckOrphanControl: {
        QvRegTable *table = GetTable();
        // An orphan names an algorithm that has no member in the table. Without a table or with
        // algId 0 the answer is false. The question also updates the orphan mark, so it is not
        // free of side effects.
        const bool orphan = algId != 0 && table && !table->HasMembers(IdAlgorithm, algId);
        SetOrphanMark(orphan);
        return orphan;
    }
    default: return QvPrettyObject::Query(code);
    }
}

int16_t QvControlObject::GetValue() const {
    // The pressed look comes before the other cases: -1 lies below the 0 to kMaxValue range that
    // drags produce, so a style can tell it apart.
    if (Has(OptButton) && Has(OptShowPressed) && gesturing_)
        return -1;
    if (Has(OptStringMatch))
        return EqualNoCase(pressText, valueText) ? kMaxValue : 0;
    return value;
}

std::string QvControlObject::GetDisplayText() const { return Has(OptLocalText) ? GetLabel() : valueText; }

void QvControlObject::Notify(const NotifyInfo &info) {
    // Takes only plain value changes of this control's own parameter; the base gets the rest.
    if (info.kind != NotifyInfo::ParameterValue || info.id != GetParameterId() || info.reserved != 0) {
        QvPrettyObject::Notify(info);
        return;
    }
    bool changed = false, resize = false;
    const int16_t v = static_cast<int16_t>(info.value);
    if (v != value) {
        value = v;
        changed = true;
    }
    if (info.text != valueText) {
        valueText = info.text;
        // With local text the engine's text is not displayed, so a change needs no repaint, unless
        // string match makes GetValue depend on it.
        if (!(Has(OptLocalText) && !Has(OptStringMatch)))
            changed = resize = true;
    }
    // The size is brought up to date before painting, as the new text may need a different one.
    if (resize)
        SizeToPreferred();
    if (changed) {
        if (Has(OptFastUpdate))
            Redraw();
        else
            Invalidate();
    }
}

void QvControlObject::AccessText(ChangeStringInfo &info) {
    if (info.selector != ChangeStringInfo::ValueText) {
        QvPrettyObject::AccessText(info);
        return;
    }
    switch (info.op) {
    case ChangeStringInfo::Get:
        // The label stands in for the value text only when the control names a set and a control
        // number but no channel or algorithm.
        if (Has(OptLocalText) && !GetLabel().empty() && setId != 0 && channel == 0 && algId == 0 &&
            controlNumber != 0)
            info.text = GetLabel();
        else
            info.text = valueText;
        break;
    case ChangeStringInfo::Commit: {
        QvLiveConfig &config = RequireConfig();
        // With a parameter the text is only sent, and valueText waits for Notify. With control
        // number 0 there is no such parameter to answer, so the text is stored here.
        if (controlNumber != 0) {
            config.SetString(GetParameterId(), info.text);  // the display follows the engine
            break;
        }
        valueText = info.text;
        SizeToPreferred();
        Invalidate();
        break;
    }
    case ChangeStringInfo::Set:
        // Unlike Commit, this stores the text without telling the engine.
        valueText = info.text;
        SizeToPreferred();
        Invalidate();
        break;
    }
}

// ---- gestures

int32_t QvControlObject::DragValue(const GestureInfo &info) const {
    const int32_t scale = info.scale > 0 ? info.scale : 1;
    const double step = static_cast<double>(kMaxValue / scale);
    // Zero travel switches an axis off and avoids a division by zero.
    const double h = travelX != 0 ? info.dx * step / travelX : 0.0;
    const double v = travelY != 0 ? info.dy * step / travelY : 0.0;
    // The clamp keeps the result in 0 to kMaxValue, so the callers' casts to 16 bits lose nothing.
    const double result = std::clamp(startValue_ + h - v, 0.0, static_cast<double>(kMaxValue));
    return static_cast<int32_t>(result);
}

void QvControlObject::Press(QvLiveConfig &config) {
    gesturing_ = true;
    // Both DragValue and Cancel work from this starting value.
    if (Has(OptGesture))
        startValue_ = value;
    if (Has(OptButton)) {
        if (!pressText.empty())
            config.SetString(GetParameterId(), pressText);
        // The press text has gone out by now, and the repeat text follows only after the timer's
        // delay.
        if (!repeatText.empty())
            StartRepeat();
        if (Has(OptShowPressed))
            Invalidate();
    }
}

// Shared by release and cancel: a cancelled press still sends the release text, so the engine is
// not left in the pressed state.
void QvControlObject::EndButton(QvLiveConfig &config) {
    if (Has(OptShowPressed))
        Invalidate();
    if (!releaseText.empty())
        config.SetString(GetParameterId(), releaseText);
    StopRepeat();
}

void QvControlObject::Gesture(const GestureInfo &info) {
    if (info.kind < GestureInfo::Press || info.kind > GestureInfo::Cancel)
        return;  // double clicks
    // Each gesture needs a live configuration, even when the options then leave nothing to send.
    QvLiveConfig &config = RequireConfig();
    switch (info.kind) {
    case GestureInfo::Press:
        // A second press means the release was lost (mouse capture): end that gesture first.
        if (gesturing_)
            Gesture({GestureInfo::Cancel, info.dx, info.dy, info.scale});
        Press(config);
        break;
    case GestureInfo::Drag:
        QV_REQUIRE(gesturing_, "s.gesturing");
        if (Has(OptGesture)) {
            const int32_t v = DragValue(info);
            // Compared with the last value the engine reported, so a drag that does not change the
            // result sends nothing.
            if (v != value)
                config.SetValue(GetParameterId(), static_cast<int16_t>(v));
        }
        break;
    case GestureInfo::Release:
        QV_REQUIRE(gesturing_, "s.gesturing");
        if (Has(OptGesture)) {
            // The release position may differ from the last drag, so it is worked out once more.
            const int32_t v = DragValue(info);
            if (v != value)
                config.SetValue(GetParameterId(), static_cast<int16_t>(v));
        }
        if (Has(OptButton))
            EndButton(config);
        gesturing_ = false;
        break;
    case GestureInfo::Cancel:
        QV_REQUIRE(gesturing_, "s.gesturing");
        // Sent without comparing: an earlier drag may still be on its way, and value may not show
        // it yet.
        if (Has(OptGesture))
            config.SetValue(GetParameterId(), startValue_);
        if (Has(OptButton))
            EndButton(config);
        gesturing_ = false;
        break;
    }
}

// ---- auto-repeat

void QvControlObject::StartRepeat() {
    // One action at a time; a second would lose the pointer needed to remove the first.
    if (repeatAction_)
        return;
    const DocumentSettings &s = GetDocumentSettings();
    repeatAction_ = AddTimerAction(RepeatTick, this, s.controlRepeatDelay, s.controlRepeatPeriod);
}

void QvControlObject::StopRepeat() {
    if (!repeatAction_)
        return;
    TimerAction *action = repeatAction_;
    // Cleared before the removal, so that RepeatTick, which tests this pointer, finds the repeat
    // already over.
    repeatAction_ = nullptr;
    RemoveTimerAction(action);
}

// Answers 1 to be called again and 0 to end. The conditions are tested at each tick because the
// options, the text or the registration may have changed since the press.
int32_t QvControlObject::RepeatTick(void *arg) {
    auto *control = static_cast<QvControlObject *>(arg);
    QvLiveConfig *config = control->Config();
    if (!control->Has(OptButton) || !control->repeatAction_ || control->repeatText.empty() || !config) {
        // The timer deletes the action once this returns: forget it now.
        control->repeatAction_ = nullptr;
        return 0;
    }
    config->SetString(control->GetParameterId(), control->repeatText);
    return 1;
}

// ---- the property page

void QvControlObject::GetPropertyDialogName(std::string &name) const { name = kControlPropEditDlg; }

void QvControlObject::TransferToDialog(PropertyEditor &editor) {
    QvPrettyObject::TransferToDialog(editor);
    editor.SetHex(IDC_PROP_SET_ID, setId);
    editor.SetHex(IDC_PROP_CHANNEL, channel);
    editor.SetHex(IDC_PROP_ALG_ID, algId);
    editor.SetHex(IDC_PROP_CONTROL_NUMBER, controlNumber);
    // The boxes mirror the option bits one for one.
    for (const OptionBox &box : kOptionBoxes)
        editor.SetCheckBox(box.control, Has(box.option));
    if (HasTexts()) {
        editor.SetText(IDC_PROP_PRESS, pressText);
        editor.SetText(IDC_PROP_RELEASE, releaseText);
        editor.SetText(IDC_PROP_REPEAT, repeatText);
    }
}

void QvControlObject::TransferFromDialog(PropertyEditor &editor) {
    QvPrettyObject::TransferFromDialog(editor);
    setId = editor.GetHex(IDC_PROP_SET_ID, setId);
    channel = editor.GetHex(IDC_PROP_CHANNEL, channel);
    algId = editor.GetHex(IDC_PROP_ALG_ID, algId);
    controlNumber = editor.GetHex(IDC_PROP_CONTROL_NUMBER, controlNumber);
    for (const OptionBox &box : kOptionBoxes) {
        // Only bits with a box are touched; other option bits keep their state. The cast is needed
        // because ~ works on int: for 0x0004 it brings the mask back to 0xFFFB.
        if (editor.GetCheckBox(box.control, Has(box.option)))
            options |= box.option;
        else
            options &= static_cast<uint16_t>(~box.option);
    }
    if (HasTexts()) {
        editor.GetText(IDC_PROP_PRESS, pressText);
        editor.GetText(IDC_PROP_RELEASE, releaseText);
        editor.GetText(IDC_PROP_REPEAT, repeatText);
    } else {
        // Emptied rather than kept, since Show, Hide and Press test only whether a text is empty
        // and would still send it.
        pressText.clear();
        releaseText.clear();
        repeatText.clear();
    }
}

// ---- the class

QvCollectable *NewControlObject() { return new QvControlObject; }

// Must run before records with this class id are read, so that the factory is known.
void QvControlObject::InitClass() { QvCollectable::RegisterClass(kShortHand, NewControlObject, "Control"); }
