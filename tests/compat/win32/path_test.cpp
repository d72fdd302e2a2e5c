// Path lookup for data that came from a case-insensitive file system.
#include <win32/path.h>

#include "support/base_tempdir.h"

#include <gtest/gtest.h>

namespace
{

// Runs ResolvePath over a table of relative, absolute and overlong paths, comparing both the
// lookup result and the path it hands back.
TEST(ResolvePath, FindsComponentsIgnoringCase)
{
    qxtest::TempDir dir;
    ASSERT_TRUE(dir.Write("qx/Data/Vis.ini", "x"));
    ASSERT_TRUE(dir.Write("qx/audio/qx_sfx.fsb", "x"));
    // Relative rows are looked up from the temporary folder.
    qxtest::ScopedCurrentDir cd(dir.path());

    using compat::PathLookup;
    // A missing last name keeps its spelling while the folders before it are corrected, so
    // ./QX/data/new.ini gives ./qx/Data/new.ini with NotFound. TooLong gives back an empty path.
    struct Case
    {
        std::string in;
        PathLookup result;
        std::string out;
    } cases[] = {
        {"qx/Data/Vis.ini", PathLookup::Found, "qx/Data/Vis.ini"},
        {"qx/data/vis.ini", PathLookup::Found, "qx/Data/Vis.ini"},
        {".\\qx\\audio\\QX_SFX.FSB", PathLookup::Found, "./qx/audio/qx_sfx.fsb"},
        {"./QX/DATA", PathLookup::Found, "./qx/Data"},
        {"./QX/data/new.ini", PathLookup::NotFound, "./qx/Data/new.ini"},
        {"qx/nodir/Vis.ini", PathLookup::NotFound, "qx/nodir/Vis.ini"},
        {dir / "QX/DATA/vis.INI", PathLookup::Found, dir / "qx/Data/Vis.ini"},
        {"", PathLookup::NotFound, ""},
        {std::string(5000, 'a'), PathLookup::TooLong, ""},
    };
    for (const Case& c : cases)
    {
        std::string out;
        EXPECT_EQ(compat::ResolvePath(c.in, out), c.result) << c.in;
        EXPECT_EQ(out, c.out) << c.in;
    }
}

} // namespace
