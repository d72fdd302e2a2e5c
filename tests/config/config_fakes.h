// Stand-ins for the settings program's tests: a made-up display adapter, prompts that answer
// from a script and record every message, and a start folder that is the current directory.
#pragma once

#include "configenv.h"
#include "displayadapter.h"

#include "support/base_tempdir.h"
#include "support/base_wait.h"

#include <dinput8/inputdevices.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace configtest
{

struct AdapterSetup
{
    std::vector<D3DDISPLAYMODE> modes;
    D3DDISPLAYMODE desktop{1280, 1024, 60, D3DFMT_X8R8G8B8};
    bool canRenderWindowed = true;
    std::set<D3DFORMAT> depthFormats{D3DFMT_D24X8};
};

class FakeAdapter final : public DisplayAdapter
{
public:
    explicit FakeAdapter(AdapterSetup setup) : m_setup(std::move(setup)) {}

    HRESULT GetDeviceCaps(D3DCAPS8* caps) override
    {
        *caps = {};
        caps->Caps2 = m_setup.canRenderWindowed ? kCaps2CanRenderWindowed : 0;
        return D3D_OK;
    }
    HRESULT GetAdapterDisplayMode(D3DDISPLAYMODE* mode) override
    {
        *mode = m_setup.desktop;
        return D3D_OK;
    }
    UINT GetAdapterModeCount() override { return static_cast<UINT>(m_setup.modes.size()); }
    HRESULT EnumAdapterModes(UINT index, D3DDISPLAYMODE* mode) override
    {
        if (index >= m_setup.modes.size())
            return D3DERR_INVALIDCALL;
        *mode = m_setup.modes[index];
        return D3D_OK;
    }
    HRESULT CheckDeviceType(D3DFORMAT, D3DFORMAT, BOOL windowed) override
    {
        return windowed && !m_setup.canRenderWindowed ? D3DERR_NOTAVAILABLE : D3D_OK;
    }
    HRESULT CheckDepthStencilMatch(D3DFORMAT, D3DFORMAT, D3DFORMAT depth) override
    {
        return m_setup.depthFormats.count(depth) ? D3D_OK : D3DERR_NOTAVAILABLE;
    }

private:
    AdapterSetup m_setup;
};

struct Shown
{
    std::string text;
    std::string caption;
    PromptIcon icon;
};

class ScriptedPrompts final : public ConfigPrompts
{
public:
    void Message(const std::string& text, const std::string& caption, PromptIcon icon) override
    {
        messages.push_back({text, caption, icon});
    }
    std::optional<std::string> OpenFile(const std::string& filter,
                                        const std::string& initial) override
    {
        asked.push_back("open " + filter + " " + initial);
        return Next();
    }
    std::optional<std::string> SaveFile(const std::string& filter,
                                        const std::string& defaultExtension) override
    {
        asked.push_back("save " + filter + " " + defaultExtension);
        return Next();
    }
    std::optional<std::string> ChooseFolder(const std::string& title,
                                            const std::string& initial) override
    {
        asked.push_back("folder " + title + " " + initial);
        return Next();
    }

    // The answers of the choosers, in order; nothing (cancel) once they run out.
    std::deque<std::optional<std::string>> answers;
    std::vector<std::string> asked;
    std::vector<Shown> messages;

private:
    std::optional<std::string> Next()
    {
        if (answers.empty())
            return std::nullopt;
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

inline D3DDISPLAYMODE Mode(UINT width, UINT height, UINT refresh,
                           D3DFORMAT format = D3DFMT_X8R8G8B8)
{
    return {width, height, refresh, format};
}

// A made-up device whose 16 identifier bytes count up from `firstByte`.
inline compat::input::DeviceDesc FakeDevice(compat::input::Kind kind, const std::string& name,
                                            std::uint8_t firstByte)
{
    compat::input::DeviceDesc d;
    d.kind = kind;
    d.name = name;
    for (int i = 0; i < 16; ++i)
        d.id[i] = static_cast<std::uint8_t>(firstByte + i);
    return d;
}

// The stand-in game program: it leaves the folder it ran in as "started.txt".
inline bool WriteGameStandIn(const qxtest::TempDir& dir)
{
    return dir.Write("qxrv", "#!/bin/sh\npwd > started.txt\n") &&
           chmod((dir / "qxrv").c_str(), 0755) == 0;
}

// The stand-in's marker once it is whole (what was written when it is not in time); started
// children are reaped.
inline std::string WaitForGameStart(const qxtest::TempDir& dir)
{
    std::string marker;
    qxtest::WaitUntil(
        [&]
        {
            marker = dir.Read("started.txt");
            return !marker.empty() && marker.back() == '\n';
        });
    while (waitpid(-1, nullptr, WNOHANG) > 0)
    {
    }
    return marker;
}

// A start folder made the current directory, with prompts and an adapter for the dialogs.
class ConfigFixture
{
public:
    ConfigFixture() : m_cwd(dir.path()) {}

    ConfigEnvironment MakeEnvironment()
    {
        return ConfigEnvironment(prompts,
                                 [this]() -> std::unique_ptr<DisplayAdapter>
                                 {
                                     if (!adapter)
                                         return nullptr;
                                     return std::make_unique<FakeAdapter>(*adapter);
                                 });
    }

    std::string Settings() const { return dir.Read("qxpc.ini"); }

    qxtest::TempDir dir;
    ScriptedPrompts prompts;
    std::optional<AdapterSetup> adapter = AdapterSetup{};

private:
    qxtest::ScopedCurrentDir m_cwd;
};

} // namespace configtest
