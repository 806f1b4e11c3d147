// QvControlObject: the operable element of a view, drawn through a control style and bound to
// one parameter of the sound engine. Dragging or pressing it in Control mode, or typing into
// it, writes to the engine through the configuration (QvLiveConfig); what the engine reports
// comes back as change records (Notify), which the control stores and repaints.
//
// The stored value changes only from the engine's answers: a drag writes the value it computes
// and leaves `value` alone.
#pragma once
#include <cstdint>
#include <string>

#include "document/objprety.h"

class QvLiveConfig;
struct TimerAction;

class QvControlObject : public QvPrettyObject {
public:
    enum : int16_t { kShortHand = 60 };
    enum : uint16_t {
        OptGesture = 0x01,
        OptButton = 0x02,
        OptShowPressed = 0x04,
        OptTypeable = 0x08,
        OptLocalText = 0x10,
        OptFastUpdate = 0x20,
        OptOpenAction = 0x40,
        OptStringMatch = 0x80,
    };
    enum : int16_t {
        kTagValue = 1005,
        kTagOptions = 1006,
        kTagControlNumber = 2002,
        kTagAlgId = 2001,
        kTagValueText = 6008,
        kTagSetId = 2010,
        kTagChannel = 2011,
        kTagPressText = 6003,
        kTagReleaseText = 6004,
        kTagRepeatText = 6005,
        kTagControlId = 2007,
    };
    static constexpr int32_t kDefaultTravel = 255;
    static constexpr int32_t kMaxValue = 32767;

    QvControlObject() = default;
    ~QvControlObject() override;

    int16_t GetShortHand() const override { return kShortHand; }
    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<QvControlObject>(); }
    QvObject &CopyTo(QvObject &other) const override;

    void Register(const RegisterInfo &info) override;
    void RegisterIds(QvRegTable &table) const override;
    void Unregister() override;
    void ChangeId(const ChangeIdInfo &info) override;
    uint32_t GetId(int32_t kind) const override;
    void Show() override;
    void Hide() override;
    bool Query(int32_t code) override;
    void Gesture(const GestureInfo &info) override;
    void Notify(const NotifyInfo &info) override;
    void GetPropertyDialogName(std::string &name) const override;
    void TransferToDialog(PropertyEditor &editor) override;
    void TransferFromDialog(PropertyEditor &editor) override;
    void AccessText(ChangeStringInfo &info) override;
    void AccessId(IdInfo &info) override;
    void SizeToPreferred() override;
    int16_t GetValue() const override;
    std::string GetDisplayText() const override;

    // Bit 30 for a non-zero set id, channel << 22, algId << 8, controlNumber; not masked.
    uint32_t GetParameterId() const;
    // A style whose indicator flag is set (meters and LEDs).
    bool HasFlaggedStyle() const;
    void SetFastScreenUpdate() { options |= OptFastUpdate; }
    bool IsGesturing() const { return gesturing_; }
    const TimerAction *GetRepeatAction() const { return repeatAction_; }

    // The control class ("Control", id 60).
    static void InitClass();
    static void TermClass() {}

    int16_t value = 0;
    std::string valueText;
    uint32_t setId = 0;
    uint32_t channel = 0;
    uint32_t algId = 0;
    uint32_t controlNumber = 0;
    int32_t travelX = kDefaultTravel, travelY = kDefaultTravel;
    uint16_t options = 0;
    std::string pressText, releaseText, repeatText;
    uint32_t controlId = 0;

private:
    bool Has(uint16_t option) const { return (options & option) != 0; }
    bool HasTexts() const { return Has(OptButton) || Has(OptOpenAction) || Has(OptStringMatch); }
    QvLiveConfig *Config() const;
    QvLiveConfig &RequireConfig() const;
    void EnterIds(QvRegTable &table) const;
    int32_t DragValue(const GestureInfo &info) const;
    void Press(QvLiveConfig &config);
    void EndButton(QvLiveConfig &config);
    void StartRepeat();
    void StopRepeat();
    static int32_t RepeatTick(void *control);

    int16_t startValue_ = 0;
    bool gesturing_ = false;
    TimerAction *repeatAction_ = nullptr;
};

QvCollectable *NewControlObject();
