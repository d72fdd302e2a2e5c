/*
 * Opening the launcher saves the video settings through a temporary dialog object.
 */
#include "launcherdialog.h"

#include "videodialog.h"

void CLauncherDialog::OnInitDialog()
{
    CVideoDialog video(m_environment);
    video.SaveSettings();
}
