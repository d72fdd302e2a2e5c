// The identifiers of the dialogs' controls; OK (and START GAME) is wxID_OK.
#pragma once

// Numbers the controls of the launcher and the option dialogs. The launcher also binds its button
// handlers by these numbers, so two controls in one dialog must not share a value.
inline constexpr int kIdVideoOptions = 1000;
inline constexpr int kIdControllerOptions = 1001;
inline constexpr int kIdRadioOptions = 1002;

inline constexpr int kIdPlayerOne = 1004;
inline constexpr int kIdPlayerTwo = 1005;
inline constexpr int kIdPaddle = 1006;
inline constexpr int kIdModeList = 1007;
inline constexpr int kIdAutoCenter = 1008;
inline constexpr int kIdConfigureDevices = 1009;
inline constexpr int kIdFullScreen = 1010;

inline constexpr int kIdStationList = 1015;
inline constexpr int kIdStationPath = 1018;
inline constexpr int kIdBrowse = 1021;
inline constexpr int kIdCreatePlaylist = 1023;
