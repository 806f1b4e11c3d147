// The shell's side of blocks as tests need it: lock passwords answered from a script, child
// windows that report their opening and closing like the real ones, internal nodes made for a
// child view, and a reversible scramble. Views report their owner as the view module does.
#pragma once
#include <algorithm>
#include <string>
#include <vector>

#include "document/objinode.h"
#include "document/objparnt.h"
#include "tests/document/nodefixture.h"
#include "tests/document/nullviewwindow.h"
#include "tests/support/takelines.h"

// The owner of a view is the block whose child view it is.
class ViewOwnerHost : public QvObjectHost {
public:
    QvObject *GetOwnerObject(QvView *view) override { return view ? view->GetOwnerObject() : nullptr; }
};

class TestParentHost : public QvParentHost {
public:
    // A child window that tells its block when it comes and goes.
    class Window : public NullViewWindow {
    public:
        Window(TestParentHost &host, QvView &view) : host_(host), view_(view) {}
        ~Window() override {
            host_.log.push_back("close " + view_.GetTitle());
            if (QvObject *owner = view_.GetOwnerObject())
                owner->Query(QueryViewClosed);
        }

    private:
        TestParentHost &host_;
        QvView &view_;
    };

    bool CheckLockPassword(const std::string &password, QvViewWindow *, int32_t mode) override {
        log.push_back("check " + password + " " + std::to_string(mode));
        return password == userPassword || typed == password;
    }
    bool QueryLockPassword(std::string &password, QvViewWindow *, int32_t mode) override {
        log.push_back("query " + std::to_string(mode));
        if (typed.empty())
            return false;
        password = typed;
        return true;
    }
    void ReportInsufficientPrivilege() override { log.push_back("Insufficient Privilege"); }
    void OpenViewWindow(QvView &view) override {
        if (view.GetWindow())
            return;
        log.push_back("open " + view.GetTitle());
        view.AttachWindow(std::make_unique<Window>(*this, view));
        if (QvObject *owner = view.GetOwnerObject())
            owner->Query(QueryViewOpened);
    }
    // One internal node per pin, numbered by channel; in a block each is linked to its pin,
    // which is given a link id when it has none. Existing nodes of the view are kept.
    void RectifyNodes(QvView &view, const RectifyNodeInfo &info) override {
        ++rectified;
        for (int side = 0; side < 4; ++side) {
            int32_t have = 0;
            for (const auto &o : view.Objects())
                if (auto *n = dynamic_cast<QvInternalNodeObject *>(o.get()))
                    if (n->GetNodeType() == InternalNodeForBlockSide(side)->GetNodeType())
                        ++have;
            for (int32_t i = have; i < info.counts[side]; ++i) {
                auto node = InternalNodeForBlockSide(side);
                node->SetNodeId(++nextId);
                node->SetChannel(static_cast<int16_t>(i + 1));
                if (info.mode == RectifyNodeInfo::Hierarchical && info.lists[side] &&
                    i < static_cast<int32_t>(info.lists[side]->size())) {
                    QvExternalNodeObject &pin = *(*info.lists[side])[static_cast<size_t>(i)];
                    if (pin.GetLinkedId() == 0)
                        pin.SetLinkedId(++nextId);
                    node->SetLinkedId(pin.GetLinkedId());
                }
                view.AppendObject(std::move(node));
            }
        }
    }
    QvObject *FindInternalSinkNode(QvView &view, int32_t number, bool control) override {
        for (const auto &o : view.Objects()) {
            QvObject *n = o.get();
            int32_t channel = 0;
            if (n->Query(QueryIsInternalNode) && n->Query(control ? QueryIsControlNode : QueryIsAudioNode) &&
                n->Query(QueryIsSinkNode) && n->QueryValue(QueryChannel, &channel) && channel == number)
                return n;
        }
        return nullptr;
    }
    void Scramble(std::string &bytes) override {
        for (char &c : bytes)
            c = static_cast<char>(c ^ 0x5A);
    }

    std::vector<std::string> log;
    std::string userPassword = "user";
    std::string typed;  // what the person types at a prompt; empty: cancels
    uint32_t nextId = 1000;
    int rectified = 0;
};

class Blocks : public ObjectClasses {
protected:
    void SetUp() override {
        ObjectClasses::SetUp();
        SetObjectHost(&owners);
        SetParentHost(&shell);
    }
    void TearDown() override {
        SetParentHost(nullptr);
        ObjectClasses::TearDown();
    }
    std::string TakeLog() {
        return TakeLines(shell.log);
    }

    ViewOwnerHost owners;
    TestParentHost shell;
};
