// Test helper: a console built from an assembled test program (or any image), with optional
// properties, and readable views of its frames.
#pragma once

#include "CartridgeProperties.h"
#include "EventTable.h"
#include "FrameSource.h"
#include "Machine.h"
#include "Md5.h"
#include "PropertiesDatabase.h"
#include "SoundOutput.h"
#include "SystemBus.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace emumachine
{
using Properties = std::vector<std::pair<std::string, std::string>>;

// The bytes of testroms/<name>.bin, assembled at build time. A missing or empty program throws,
// which fails the test that asked for it with the path in the message.
inline std::vector<u8> LoadTestRom(const std::string& name)
{
    const std::string path = std::string(QX_BINARY_DIR) + "/testroms/" + name + ".bin";
    std::ifstream in(path, std::ios::binary);
    std::vector<u8> image{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (image.empty())
        throw std::runtime_error("test program " + path +
                                 " is missing or empty (target qx_testroms)");
    return image;
}

class Console
{
public:
    explicit Console(std::vector<u8> image, const Properties& properties = {},
                     SoundOutput* sound = nullptr)
        : mImage(std::move(image)), mDatabase([] { return Machine::DefaultProperties(); })
    {
        if (!properties.empty())
        {
            CartridgeProperties record(Machine::DefaultProperties());
            record.Set("Cartridge.MD5", Md5Hex(mImage.data(), static_cast<u32>(mImage.size())));
            for (const auto& [key, value] : properties)
                record.Set(key, value);
            mDatabase.Insert(record);
        }
        mMachine = std::make_unique<Machine>(mImage.data(), static_cast<u32>(mImage.size()), 0,
                                             &mEvents, &mDatabase, sound);
    }

    Machine& machine() { return *mMachine; }
    FrameSource& frames() { return *mMachine->frameSource; }
    EventTable& events() { return mEvents; }

    void Run(int count)
    {
        for (int i = 0; i < count; ++i)
            frames().RunFrame();
    }

    u8 Pixel(int row, int column)
    {
        return frames().CurrentFrame()[row * static_cast<int>(frames().Width()) + column];
    }

    int Count(int row, u8 colour)
    {
        int n = 0;
        for (u32 c = 0; c < frames().Width(); ++c)
            n += Pixel(row, static_cast<int>(c)) == colour;
        return n;
    }

    // The columns of a row that hold colour, as runs: "0-3,16-19,48".
    std::string Spans(int row, u8 colour)
    {
        std::string text;
        const int width = static_cast<int>(frames().Width());
        for (int c = 0; c < width;)
        {
            if (Pixel(row, c) != colour)
            {
                ++c;
                continue;
            }
            int end = c;
            while (end + 1 < width && Pixel(row, end + 1) == colour)
                ++end;
            if (!text.empty())
                text += ",";
            text += std::to_string(c);
            if (end > c)
                text += "-" + std::to_string(end);
            c = end + 1;
        }
        return text;
    }

    // True when every row in [first, last] equals row first.
    bool RowsEqual(int first, int last)
    {
        const u32 width = frames().Width();
        const u8* base = frames().CurrentFrame() + first * width;
        for (int r = first + 1; r <= last; ++r)
            if (!std::equal(base, base + width, frames().CurrentFrame() + r * width))
                return false;
        return true;
    }

private:
    std::vector<u8> mImage;
    EventTable mEvents;
    PropertiesDatabase mDatabase;
    std::unique_ptr<Machine> mMachine;
};

// A 4 KB image whose code starts at 0xF000 with the given bytes (reset vector set).
inline std::vector<u8> Program(const std::vector<u8>& code)
{
    std::vector<u8> image(4096, 0xEA);
    std::copy(code.begin(), code.end(), image.begin());
    image[0xFFC] = 0x00;
    image[0xFFD] = 0xF0;
    image[0xFFE] = 0x00;
    image[0xFFF] = 0xF0;
    return image;
}
} // namespace emumachine
