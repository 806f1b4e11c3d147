// Program launchers (class id 71, "Program Launcher"): a labelled block that starts another
// program when it is clicked.
#pragma once
#include "document/objparnt.h"

class QvProgramObject : public QvParentBase {
public:
    enum : int16_t { kShortHand = 71 };
    enum : int16_t { kTagLaunchFlags = 1016, kTagCommandLine = 6011 };
    enum : uint16_t { RunOnSingleClick = 0x01, RunOnDoubleClick = 0x02 };

    int16_t GetShortHand() const override { return kShortHand; }
    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<QvProgramObject>(); }
    QvObject &CopyTo(QvObject &other) const override;
    bool Query(int32_t code) override;
    void Gesture(const GestureInfo &info) override;
    void GetPropertyDialogName(std::string &name) const override { name = kProgramPropEditDlg; }
    void TransferToDialog(PropertyEditor &editor) override;
    void TransferFromDialog(PropertyEditor &editor) override;

    // Runs the command line; an empty one does nothing.
    void Launch();

    const std::string &GetCommandLine() const { return commandLine_; }
    void SetCommandLine(const std::string &line) { commandLine_ = line; }
    uint16_t GetLaunchFlags() const { return launchFlags_; }
    void SetLaunchFlags(uint16_t flags) { launchFlags_ = flags; }

    // Registers class id 71, "Program Launcher".
    static void InitClass();
    static void TermClass() {}

private:
    std::string commandLine_;
    uint16_t launchFlags_ = RunOnDoubleClick;
};

QvCollectable *NewProgramObject();
