// Algorithm objects (class id 52, "Algorithm"): the block of one DSP algorithm of the sound
// engine, with its algorithm id and the string the engine builds it from. Its pins are, by side,
// audio inputs, control inputs, audio outputs and control outputs. A trace starts at one of its
// inputs and ends when it reaches an algorithm: found at one of its outputs, refused elsewhere.
#pragma once
#include "document/objparnt.h"

class QvAlgorithmObject : public QvParentWithNodesObject {
public:
    enum : int16_t { kShortHand = 52 };
    enum : int16_t { kTagAlgId = 2001, kTagAlgorithmString = 6006 };

    int16_t GetShortHand() const override { return kShortHand; }
    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<QvAlgorithmObject>(); }
    QvObject &CopyTo(QvObject &other) const override;

    void Register(const RegisterInfo &info) override;
    void RegisterIds(QvRegTable &table) const override;
    void Unregister() override;
    void ChangeId(const ChangeIdInfo &info) override;
    bool Query(int32_t code) override;
    // QueryAlgorithmString fills a std::string; the input counts an int32_t.
    bool QueryValue(int32_t code, void *value) override;
    void Trace(TraceWireInfo &info) override;
    void GetPropertyDialogName(std::string &name) const override { name = kAlgorithmPropEditDlg; }
    void TransferToDialog(PropertyEditor &editor) override;
    void TransferFromDialog(PropertyEditor &editor) override;

    const std::string &GetAlgorithmString() const { return algorithmString_; }
    void SetAlgorithmString(const std::string &text) { algorithmString_ = text; }

    // Registers class id 52, "Algorithm".
    static void InitClass();
    static void TermClass() {}

private:
    std::string algorithmString_;
};

QvCollectable *NewAlgorithmObject();
