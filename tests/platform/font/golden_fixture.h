// Frames rendered headless through the render device for the font, widget and overlay golden
// tests, with the sample data that the data makers write into a temporary run folder.
#pragma once

#include "prtresource.h"
#include "support/base_tempdir.h"
#include "support/render_headless_frame.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace fontgolden
{

using qxtest::Near;
using qxtest::Rgb;

// The run folder with what make-fonts and make-ui write, made once for the test binary.
class SampleData
{
public:
    static const SampleData& Get()
    {
        static SampleData data;
        return data;
    }
    bool Ok() const { return m_ok; }
    std::string Path(const std::string& relative) const { return m_dir / relative; }
    std::string Read(const std::string& relative) const
    {
        std::ifstream in(Path(relative), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    SampleData()
    {
        m_ok = true;
        for (const char* maker : {"make-fonts", "make-ui"})
        {
            const std::string command = std::string("\"") + QX_BINARY_DIR + "/tools/datagen/" +
                                        maker + "\" \"" + m_dir.path() + "\"";
            m_ok = m_ok && std::system(command.c_str()) == 0;
        }
    }
    qxtest::TempDir m_dir;
    bool m_ok = false;
};

class Frame : public qxtest::HeadlessFrame
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SampleData::Get().Ok()) << "make-fonts and make-ui must run";
        HeadlessFrame::SetUp();
    }
};

} // namespace fontgolden
