// The room's sample models from generator to draw: make-room writes them, the model manager
// loads them, the shader manager gives each its shader set from scene.ash, and every group is
// drawn through the executors.
#include <support/render_recording_device.h>

#include "pfile.h"
#include "prtclist.h"
#include "prtshadermanager.h"
#include "support/base_tempdir.h"
#include "system/pdxbufferpool.h"
#include "system/pdxexec.h"
#include "system/pdxmodel.h"
#include "system/pdxrenderdevice.h"
#include "system/pdxrenderstate.h"
#include "system/pdxtexture.h"
#include "system/pdxwfilehooks.h"
#include "system/pdxwresourcemanager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace
{
using qxtest::RecordingDevice;

// The name tv becomes the path /qx/models/tv.rtm, so a name that the generator does not write
// stops the test at the handle check.
const char* const kModels[] = {"tv",   "screen",   "console", "joystick", "desk",   "notebook",
                               "rack", "radio",    "cart",    "phone",    "poster", "tvicon",
                               "box",  "rabitear", "sodacan", "credits",  "slider", "wb"};

TEST(RoomModels, GeneratedLoadedAndDrawnWithTheirShaders)
{
    const std::string tool = std::string(QX_BINARY_DIR) + "/tools/datagen/make-room";
    if (!std::filesystem::exists(tool))
        GTEST_SKIP() << "make-room is not built";
    qxtest::TempDir run;
    // The inner quotes keep a path with spaces as one word for the shell that std::system starts;
    // a zero result means the tool ran and reported success.
    ASSERT_EQ(std::system(("\"" + tool + "\" \"" + run.path() + "\"").c_str()), 0);

    // make-room got this directory as its argument, so it becomes the working directory before the
    // file hooks are asked for a model.
    qxtest::ScopedCurrentDir cwd(run.path());
    PFile::SetOpenCloseHooks(FileOpenHook, nullptr);
    PFile::SetExistsHook(FileExistsHook);
    auto* dev = new RecordingDevice();
    PDXSetDevice(dev);
    g_renderState = new PDXRenderState(dev);
    PDXExec::InstallHandlers();
    auto pool = std::make_unique<PDXBufferPool>(dev);
    // The global only borrows the pool and the unique_ptr owns it, which is why the global is
    // cleared before pool.reset() below.
    g_bufferPool = pool.get();
    {
        // This scope ends before the globals are taken down, so the list, the shader manager and
        // the model manager are destroyed, in that order, while the pool, the render state and the
        // device still exist.
        PDXWModelManager models(PDXCreateModel);
        PRTShaderManager shaders;
        PRTCList list(RTCL_MEMORY_PAGED_8K);
        u32 groups = 0;
        std::vector<u32> handles;
        for (const char* name : kModels)
        {
            const std::string path = std::string("/qx/models/") + name + ".rtm";
            const u32 handle = models.LoadByName(path.c_str());
            ASSERT_NE(handle, 0u) << name;
            handles.push_back(handle);
            // The cast gives null both for a null result of Get and for a model of another class,
            // so one check covers both.
            auto* model = dynamic_cast<PDXModel*>(models.Get(handle));
            ASSERT_NE(model, nullptr);
            EXPECT_EQ(model->m_flags, 0x11u) << name;
            EXPECT_EQ(model->m_primitiveType, 4u) << name;
            EXPECT_STREQ(model->m_shaderSetName.CStr(), "/qx/shaders/scene.ash");
            PRTShaderSet* set =
                shaders.GetShaderSet(model->m_shaderSetName.CStr(), model->m_shaderNames);
            ASSERT_NE(set, nullptr);
            ASSERT_GT(set->count, 0u) << name;
            for (u32 i = 0; i < set->count; ++i)
            {
                ASSERT_NE(set->shaders[i], nullptr) << name << " material " << i;
                // The room's shader mask is 16: the default sort shares it.
                EXPECT_NE(set->shaders[i]->sort & 16u, 0u);
                EXPECT_EQ(set->shaders[i]->stages[0].cullMode, 1u);
            }
            if (std::string(name) == "box")
            {
                // The viewer puts the two box pictures on the first two materials.
                EXPECT_STREQ(set->shaders[0]->name.CStr(), "boxfront");
                EXPECT_STREQ(set->shaders[1]->name.CStr(), "boxback");
            }
            // The shader set is recorded ahead of the model's groups, so the draws of a model
            // follow the set that belongs to it.
            list.ShaderTable(set);
            model->Draw(&list);
            groups += model->m_groupCount;
        }
        // Clearing drops the calls recorded so far, so the count below comes from executing the
        // list alone. Two models of 3 and 5 groups would have to give 8 indexed draws.
        dev->Clear();
        PDXRenderDevice::ExecuteFrameList(&list, 1);
        EXPECT_EQ(dev->Count("DRAWIDX"), groups);
        for (u32 handle : handles)
            models.Release(handle);
    }
    // Teardown runs against the order of setup: the pool, the render state, then the device both
    // were built on, detached from the global before its reference is dropped.
    g_bufferPool = nullptr;
    pool.reset();
    delete g_renderState;
    g_renderState = nullptr;
    PDXSetDevice(nullptr);
    dev->Release();
    PFile::SetOpenCloseHooks(nullptr, nullptr);
    PFile::SetExistsHook(FileExistsDefault);
}
} // namespace
