// A block's pin and a wire painted through GDI into a memory bitmap with the console's own
// pictures, checked in the pixels; the picture is kept under the build folder.
#include <gtest/gtest.h>

#include "document/objtypes.h"
#include "document/objwire.h"
#include "document/objxnode.h"
#include "foundation/bitmap.h"
#include "tests/document/nodefixture.h"
#include "tests/support/surface_win.h"
#include "ui/gfx/gdidc_win.h"

namespace {

TEST(ObjectPaintGdi, APinAndAWireInThePixels) {
    CreateBitmapCache();
    FakeHost host;
    SetObjectHost(&host);
    RegisterObjectTypes();
    {
        QvRegTable table;
        StubBlock block;
        RegisterInfo info;
        info.table = &table;
        info.object = &block;
        auto out = NewAudioOutExternalNode();  // the block's output pin
        out->SetNodeId(1);
        out->SetPosition(10, 14);
        auto in = NewAudioInExternalNode();  // another block's input pin
        in->SetNodeId(2);
        in->SetPosition(60, 14);
        for (QvExternalNodeObject *n : {out.get(), in.get()}) {
            n->Register(info);
            n->Show();
        }
        QvWireObject wire(1, 2);
        wire.SetColor(0x020000FF);
        info.object = nullptr;
        wire.Register(info);
        wire.Show();

        Surface s(80, 40, 0x00FFFFFF);
        QvGdiDC dc(s.dc);
        PaintInfo paint;
        paint.dc = &dc;
        paint.ink = kQvBlack;
        paint.background = kQvWhite;
        wire.Paint(paint);
        out->Paint(paint);
        in->Paint(paint);

        EXPECT_EQ(out->GetBounds(), (QvRect{10, 14, 22, 26}));
        // The pin's black frame ANDed onto white, its inside left white.
        EXPECT_EQ(s.At(10, 14), 0x000000u);
        EXPECT_EQ(s.At(21, 25), 0x000000u);
        EXPECT_EQ(s.At(11, 15), 0xFFFFFFu);
        // The wire joins the two attach points in its colour; above and below it is white.
        const QvPoint a = out->GetAttachPoint();
        EXPECT_EQ(a, (QvPoint{15, 19}));
        EXPECT_EQ(s.At(40, a.y), 0x0000FFu);
        EXPECT_EQ(s.At(40, a.y - 1), 0xFFFFFFu);
        EXPECT_EQ(s.At(40, a.y + 1), 0xFFFFFFu);
        EXPECT_EQ(s.At(5, a.y), 0xFFFFFFu);
        EXPECT_FALSE(s.Save("pin_and_wire.bmp").empty());

        wire.Unregister();
        out->Unregister();
        in->Unregister();
    }
    UnregisterObjectTypes();
    SetObjectHost(nullptr);
    DeleteBitmapCache();
    RegisterTestClasses();
}

}  // namespace
