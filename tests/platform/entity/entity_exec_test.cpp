// Entities recorded into a frame list and executed through the platform's executors: the
// device takes the camera's view and the static entity's world matrix.
#include <support/render_recording_device.h>

#include "prtentitycamera.h"
#include "prtentitystatic.h"
#include "prtviewport.h"
#include "runtime/entity/entity_fakes.h"
#include "system/pdxexec.h"
#include "system/pdxrenderstate.h"
#include "system/pdxtexture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
class EntityExecution : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dev = new qxtest::RecordingDevice();
        PDXSetDevice(dev);
        g_renderState = new PDXRenderState(dev);
        PDXExec::InstallHandlers();
        PDXExec::viewScale = false;
    }
    void TearDown() override
    {
        delete g_renderState;
        g_renderState = nullptr;
        PDXSetDevice(nullptr);
        dev->Release();
    }

    qxtest::RecordingDevice* dev = nullptr;
};

TEST_F(EntityExecution, CameraViewAndEntityWorldReachTheDevice)
{
    enttest::FakeModelManager models;
    models.Offer("/qx/models/cart.rtm", RTMODEL_SKINNED);
    PRTViewport viewport(640, 480, 32, 24, 8, 60, false);

    entityCamera camera(0, 0);
    camera.SetRotation(0, 0, 0.3f);
    camera.SetNextPosition(-900, -1072.9f, 570);
    camera.Update(0.0f);
    viewport.SetViewMatrix(&camera.GetMatrix(), false, true);

    entityStatic cart(0, 0);
    ASSERT_TRUE(cart.SetModel("/qx/models/cart.rtm"));
    cart.SetTransform(0.25f, 0.25f, 0.25f, 0.9f, 0, 0, -50, -200, 100);
    cart.Render(&viewport);

    // Through the execute table alone: the render device's closing flush of the immediate
    // queue would put an identity world back.
    dev->Clear();
    PDXExec::ResetFrameStates();
    RTCLExecContext context;
    RTCLExecute(viewport.GetCurrentList()->GetFirstOp(), context);
    EXPECT_TRUE(dev->Has("XF " + std::to_string(D3DTS_VIEW)));
    EXPECT_TRUE(dev->Has("XF " + std::to_string(D3DTS_WORLD)));
    EXPECT_EQ(std::memcmp(&dev->transforms[1], camera.GetMatrix().m, 64), 0);
    EXPECT_EQ(std::memcmp(&dev->transforms[0], cart.GetMatrix().m, 64), 0);
}
} // namespace
