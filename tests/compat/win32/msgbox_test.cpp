// Message boxes fall back to standard error when there is no display.
#include <win32/winuser.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{

// With no display, MessageBoxA prints the caption, a colon and the text as one line and answers
// with IDOK or IDYES by itself; a null caption becomes Error.
TEST(MessageBox, WithoutDisplayWritesCaptionAndTextToStandardError)
{
    // The final 0 keeps a driver the environment has already chosen.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    ::testing::internal::CaptureStderr();
    int ok = MessageBoxA(nullptr, "Failed to initialize Direct3D, Invalid Display Mode.",
                         "Zentoro Pellmoor", MB_OK | MB_ICONEXCLAMATION);
    int yes = MessageBoxA(nullptr, "Quit?", nullptr, MB_YESNO);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(ok, IDOK);
    EXPECT_EQ(yes, IDYES);
    EXPECT_EQ(err, "Zentoro Pellmoor: Failed to initialize Direct3D, Invalid Display Mode.\n"
                   "Error: Quit?\n");
}

} // namespace
