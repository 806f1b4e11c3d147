// Parent objects: blocks that contain a whole view of their own, the child view, which opens in
// a window of its own. Parents hand their set, channel and algorithm ids down to the objects of
// the child view. A parent with nodes carries external nodes on its four sides (audio inputs
// left, control inputs top, audio outputs right, control outputs bottom); the hierarchical
// parent keeps the internal nodes of its child view in step with them.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "document/objprety.h"
#include "document/objxnode.h"
#include "document/parenthost.h"
#include "document/view.h"

// The class blocks and launchers build on: a labelled, coloured rectangle.
using QvParentBase = QvPrettyObject;

class QvParentObject : public QvParentBase {
public:
    enum : int16_t { kShortHand = 50 };
    enum : int16_t { kTagOpenFlags = 1007, kTagChildView = 8001, kTagLockPassword = 6009 };
    enum : uint16_t {
        OpenSingleClick = 0x01,
        OpenDoubleClick = 0x02,
        OpenLocked = 0x08,
        OpenWindowOpen = 0x10,
        OpenExclusive = 0x20,
        OpenPassword = 0x40,
    };

    QvParentObject();
    ~QvParentObject() override;

    void CountObjects(int32_t &counter) const override;
    int16_t GetShortHand() const override { return kShortHand; }
    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<QvParentObject>(); }
    QvObject &CopyTo(QvObject &other) const override;

    void Register(const RegisterInfo &info) override;
    void RegisterIds(QvRegTable &table) const override;
    void Unregister() override;
    void ChangeId(const ChangeIdInfo &info) override;
    uint32_t GetId(int32_t kind) const override;
    void Show() override;
    void Hide() override;
    void ForEach(const ForEachInfo &info) override;
    bool Query(int32_t code) override;
    bool QueryValue(int32_t code, void *value) override;
    void Gesture(const GestureInfo &info) override;
    void AccessText(ChangeStringInfo &info) override;
    void PaintState(const PaintInfo &info) override;
    void TransferToDialog(PropertyEditor &editor) override;
    void TransferFromDialog(PropertyEditor &editor) override;

    // Opens the child view's window, or closes it when it is open.
    void OpenChildWindow();
    void CloseChildWindow();
    bool IsChildWindowOpen() const { return childview_ && childview_->GetWindow(); }
    // The lock-password check of a Password block, with the block's view window as owner.
    bool CheckLock();

    QvView *GetChildView() const { return childview_.get(); }
    void SetChildView(std::unique_ptr<QvView> view) { childview_ = std::move(view); }
    uint16_t GetOpenFlags() const { return openFlags_; }
    void SetOpenFlags(uint16_t flags) { openFlags_ = flags; }
    const std::string &GetLockPassword() const { return lockPassword_; }
    void SetLockPassword(const std::string &password) { lockPassword_ = password; }
    uint32_t GetSetId() const { return setId_; }
    void SetSetId(uint32_t id) { setId_ = id; }
    uint32_t GetChannel() const { return channel_; }
    void SetChannel(uint32_t channel) { channel_ = channel; }
    uint32_t GetAlgId() const { return algId_; }
    void SetAlgId(uint32_t id) { algId_ = id; }

    // Registers class id 50 (no display name).
    static void InitClass();
    static void TermClass() {}

private:
    uint32_t setId_ = 0;
    uint32_t channel_ = 0;
    uint32_t algId_ = 0;
    std::string lockPassword_;
    std::unique_ptr<QvView> childview_;
    uint16_t openFlags_ = 0;
};

class QvParentWithNodesObject : public QvParentObject {
public:
    enum Side : int32_t { Left = 0, Top = 1, Right = 2, Bottom = 3 };
    enum : int16_t { kTagCounts = 9001, kTagOldCounts = 4004, kTagLeftNode = 8003 };  // 8003..8006 by side
    // More pins on one side than a view could show is not a real block.
    static constexpr int32_t kMaxNodeCount = 4096;

    void CountObjects(int32_t &counter) const override;
    void SaveFields(SaveInfo &info) const override;
    void RestoreField(int16_t tag, RestoreInfo &info) override;
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<QvParentWithNodesObject>(); }
    QvObject &CopyTo(QvObject &other) const override;

    void Register(const RegisterInfo &info) override;
    void RegisterIds(QvRegTable &table) const override;
    void Unregister() override;
    void Show() override;
    void Hide() override;
    void ForEach(const ForEachInfo &info) override;
    bool Query(int32_t code) override;
    void Move(const MoveInfo &info) override;
    void CollectDependents(std::vector<QvObject *> &list) override;
    void TransferToDialog(PropertyEditor &editor) override;
    void TransferFromDialog(PropertyEditor &editor) override;
    void SizeToPreferred() override;
    QvSize GetPreferredSize() override;

    // Brings each side's pins to its count, numbering a changed side 1, 2, 3 ...
    virtual void RectifyNodes();
    // Puts the pins along the block's edges.
    void PlaceNodes();

    int32_t GetNodeCount(int side) const { return counts_[side]; }
    void SetNodeCount(int side, int32_t count) { counts_[side] = count; }
    const NodeList &GetNodes(int side) const { return lists_[side]; }
    // The pin's position in its side's list, or -1.
    int32_t IndexOfNode(int side, const QvObject *node) const;

protected:
    RectifyNodeInfo MakeRectifyInfo(int32_t mode) const;

private:
    std::array<int32_t, 4> counts_{};
    std::array<NodeList, 4> lists_;
};

class QvHierarchialParentObject : public QvParentWithNodesObject {
public:
    enum : int16_t { kShortHand = 51 };
    int16_t GetShortHand() const override { return kShortHand; }
    std::unique_ptr<QvObject> NewInstance() const override { return std::make_unique<QvHierarchialParentObject>(); }
    void RectifyNodes() override;
    void GetPropertyDialogName(std::string &name) const override { name = kBlockPropEditDlg; }

    // Registers class id 51, "Wireable parent".
    static void InitClass();
    static void TermClass() {}
};

QvCollectable *NewParentObject();
// What the Object menu makes: opens on a single click, shows its text and block in font 1,
// lies on layer 4 and has no nodes.
QvCollectable *NewHierarchialParentObject();
