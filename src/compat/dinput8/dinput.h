// The DirectInput 8 subset the game and the settings program call: action mapping over the
// machine's keyboard, mouse and pads, and buffered device data. Our own declarations.
#pragma once

#include <win32/windef.h>

// Declares the constants, structures and abstract interfaces through which a program receives
// input as its own numbered actions. DirectInput8Create yields an IDirectInput8A, whose
// EnumDevicesBySemantics hands matching devices to a callback. The program then passes its action
// table to BuildActionMap and SetActionMap on a device, acquires it, and reads buffered events
// with GetDeviceData. The uAppData set for an action in the table returns with its events, which
// links the two ends. DeviceGeneration tells when the enumeration has to be repeated.
inline constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// Results.
inline constexpr HRESULT DI_OK = S_OK;
inline constexpr HRESULT DI_NOEFFECT = S_FALSE;
// Has the same value as DI_NOEFFECT, so its meaning depends on the call that returned it. Both
// count as success for SUCCEEDED, so a caller who cares about lost events must compare explicitly.
inline constexpr HRESULT DI_BUFFEROVERFLOW = S_FALSE;
inline constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
inline constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
inline constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
inline constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
inline constexpr HRESULT DIERR_GENERIC = E_FAIL;
// The codes starting with 0x8007 are Win32 errors wrapped as HRESULTs, with the error number in
// the low word. The set top bit makes them negative once cast, which is what FAILED tests.
inline constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
inline constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
inline constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
inline constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
inline constexpr HRESULT DIERR_OBJECTNOTFOUND = static_cast<HRESULT>(0x80070002u);
inline constexpr HRESULT DIERR_UNPLUGGED = static_cast<HRESULT>(0x80040209u);

inline constexpr BOOL DIENUM_STOP = 0;
inline constexpr BOOL DIENUM_CONTINUE = 1;

// Device types (low byte of dwDevType).
inline constexpr DWORD DI8DEVTYPE_MOUSE = 0x12;
inline constexpr DWORD DI8DEVTYPE_KEYBOARD = 0x13;
inline constexpr DWORD DI8DEVTYPE_JOYSTICK = 0x14;
inline constexpr DWORD DI8DEVTYPE_GAMEPAD = 0x15;

// Cooperative levels.
inline constexpr DWORD DISCL_EXCLUSIVE = 0x1;
// A cooperative level combines one of exclusive or non-exclusive with one of foreground or
// background.
inline constexpr DWORD DISCL_NONEXCLUSIVE = 0x2;
inline constexpr DWORD DISCL_FOREGROUND = 0x4;
inline constexpr DWORD DISCL_BACKGROUND = 0x8;
inline constexpr DWORD DISCL_NOWINKEY = 0x10;

// Action flags and how an action was mapped.
inline constexpr DWORD DIA_FORCEFEEDBACK = 0x1;
inline constexpr DWORD DIA_APPMAPPED = 0x2;
inline constexpr DWORD DIA_APPNOMAP = 0x4;
inline constexpr DWORD DIA_NORANGE = 0x8;
inline constexpr DWORD DIA_APPFIXED = 0x10;
// The DIAH_ values belong in dwHow of an action, whereas the DIA_ values above are for dwFlags.
inline constexpr DWORD DIAH_UNMAPPED = 0x0;
inline constexpr DWORD DIAH_DEFAULT = 0x20;

// Property headers.
inline constexpr DWORD DIPH_DEVICE = 0;
// The DIPH_ values say how dwObj in a property header is read: as a data offset, as an object
// identifier, or, for DIPH_DEVICE, as 0 for the whole device.
inline constexpr DWORD DIPH_BYOFFSET = 1;
inline constexpr DWORD DIPH_BYID = 2;
inline constexpr DWORD DIPROPAXISMODE_ABS = 0;
inline constexpr DWORD DIPROPAXISMODE_REL = 1;

// Semantics the layer maps.
inline constexpr DWORD DIKEYBOARD_BASE = 0x81000400; // OR a DIK_ scan code
inline constexpr DWORD DIMOUSE_XAXIS = 0x82000300;
inline constexpr DWORD DIMOUSE_YAXIS = 0x82000304;
inline constexpr DWORD DIMOUSE_WHEEL = 0x82000308;
// Button 7 is therefore 0x82000413. The axes above are four apart because each takes a LONG in the
// DirectInput mouse state, with the buttons following as single bytes.
inline constexpr DWORD DIMOUSE_BUTTON0 = 0x8200040C; // + n for button n, up to 7
inline constexpr DWORD DIAXIS_ANY_X_1 = 0xFF00C201;
inline constexpr DWORD DIAXIS_ANY_X_2 = 0xFF00C202;
inline constexpr DWORD DIAXIS_ANY_Y_1 = 0xFF014201;
inline constexpr DWORD DIAXIS_ANY_Y_2 = 0xFF014202;
inline constexpr DWORD DIBUTTON_ANY_BASE = 0xFF004400; // + n for button n
inline constexpr DWORD DIVIRTUAL_ARCADE_PLATFORM = 0x22000000;

// The low byte of the base is zero, so the OR acts as an addition: DIBUTTON_ANY(3) is 0xFF004403.
// The mask keeps a large n from altering the upper bits, so 256 gives the same value as 0.
inline constexpr DWORD DIBUTTON_ANY(DWORD n)
{
    return DIBUTTON_ANY_BASE | (n & 0xFF);
}
// DIKEYBOARD(DIK_SPACE) is 0x81000439. Only the low byte of the key code is kept, which is enough
// for every DIK_ value below.
inline constexpr DWORD DIKEYBOARD(DWORD dik)
{
    return DIKEYBOARD_BASE | (dik & 0xFF);
}

// DirectInput key codes used by the game's table and commonly by players.
enum : DWORD
{
    // Codes follow key positions on a US keyboard, not letters or digits. Keys within a row are
    // consecutive, so those left out can be counted from a neighbour: DIK_1 is 0x02, which puts
    // the 5 key at 0x06, and 0 closes the row at 0x0B.
    DIK_ESCAPE = 0x01,
    DIK_1 = 0x02,
    DIK_0 = 0x0B,
    DIK_BACK = 0x0E,
    DIK_TAB = 0x0F,
    DIK_Q = 0x10,
    DIK_Y = 0x15,
    DIK_P = 0x19,
    DIK_RETURN = 0x1C,
    DIK_LCONTROL = 0x1D,
    DIK_A = 0x1E,
    DIK_LSHIFT = 0x2A,
    DIK_Z = 0x2C,
    DIK_N = 0x31,
    DIK_SPACE = 0x39,
    DIK_F1 = 0x3B,
    DIK_F2 = 0x3C,
    DIK_F3 = 0x3D,
    DIK_F4 = 0x3E,
    DIK_F5 = 0x3F,
    DIK_F6 = 0x40,
    DIK_F7 = 0x41,
    DIK_F8 = 0x42,
    // The arrow keys are extended keys, marked by adding 0x80 to the scan code: 0x48 becomes 0xC8
    // for up.
    DIK_UP = 0xC8,
    DIK_LEFT = 0xCB,
    DIK_RIGHT = 0xCD,
    DIK_DOWN = 0xD0,
};

// One row of the action table. The program supplies uAppData, dwSemantic and dwFlags; mapping a
// device fills in guidInstance, dwObjID and dwHow to record which control was chosen.
struct DIACTIONA
{
    UINT_PTR uAppData;
    DWORD dwSemantic;
    DWORD dwFlags;
    LPCSTR lptszActionName;
    GUID guidInstance;
    DWORD dwObjID;
    DWORD dwHow;
};
using LPDIACTIONA = DIACTIONA*;

// The whole action table. rgoAction points to dwNumActions entries, dwActionSize is the size of
// one entry, and dwDataSize is dwNumActions times the size of a DWORD. dwBufferSize counts events,
// not bytes, and lAxisMin and lAxisMax give the range wanted for absolute axes.
struct DIACTIONFORMATA
{
    DWORD dwSize;
    DWORD dwActionSize;
    DWORD dwDataSize;
    DWORD dwNumActions;
    LPDIACTIONA rgoAction;
    GUID guidActionMap;
    DWORD dwGenre;
    DWORD dwBufferSize;
    LONG lAxisMin;
    LONG lAxisMax;
    HINSTANCE hInstString;
    FILETIME ftTimeStamp;
    DWORD dwCRC;
    CHAR tszActionMap[MAX_PATH];
};
using LPDIACTIONFORMATA = DIACTIONFORMATA*;
using LPCDIACTIONFORMATA = const DIACTIONFORMATA*;

// One buffered event. With an action map set, uAppData identifies the action, so a reader need not
// look at dwOfs. Events with equal dwSequence belong to the same moment, such as the two axes of a
// diagonal move.
struct DIDEVICEOBJECTDATA
{
    DWORD dwOfs;
    DWORD dwData;
    DWORD dwTimeStamp;
    DWORD dwSequence;
    UINT_PTR uAppData;
};
using LPDIDEVICEOBJECTDATA = DIDEVICEOBJECTDATA*;

struct DIDEVICEINSTANCEA
{
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    // Mask with 0xFF before comparing with a DI8DEVTYPE_ value, since the higher bytes carry
    // further details such as the subtype.
    DWORD dwDevType;
    CHAR tszInstanceName[MAX_PATH];
    CHAR tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};
using LPDIDEVICEINSTANCEA = DIDEVICEINSTANCEA*;
using LPCDIDEVICEINSTANCEA = const DIDEVICEINSTANCEA*;

// Must stay the first member of every property structure, because GetProperty and SetProperty take
// a pointer to the header alone. dwSize covers the full structure and dwHeaderSize only this part:
// 20 and 16 for DIPROPDWORD.
struct DIPROPHEADER
{
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
using LPDIPROPHEADER = DIPROPHEADER*;
using LPCDIPROPHEADER = const DIPROPHEADER*;

struct DIPROPDWORD
{
    DIPROPHEADER diph;
    DWORD dwData;
};

struct DICOLORSET
{
    DWORD dwSize;
    DWORD colours[8];
};

struct DICONFIGUREDEVICESPARAMSA
{
    DWORD dwSize;
    DWORD dwcUsers;
    LPSTR lptszUserNames;
    DWORD dwcFormats;
    LPDIACTIONFORMATA lprgFormats;
    HWND hwnd;
    DICOLORSET dics;
    void* lpUnkDDSTarget;
};
inline constexpr DWORD DICD_DEFAULT = 0;
inline constexpr DWORD DICD_EDIT = 1;

// Properties.
extern const GUID DIPROP_BUFFERSIZE;
extern const GUID DIPROP_AXISMODE;
extern const GUID DIPROP_DEADZONE;
extern const GUID IID_IDirectInput8A;
extern const GUID GUID_SysKeyboard;
extern const GUID GUID_SysMouse;

// Reference counted: Release deletes at zero.
struct IDirectInputDevice8A
{
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT Poll() = 0;
    // By DirectInput's convention, inOut carries the capacity of data in elements on entry and the
    // number of events delivered on return, so it must be set again before each call.
    virtual HRESULT GetDeviceData(DWORD objectDataSize, LPDIDEVICEOBJECTDATA data, LPDWORD inOut,
                                  DWORD flags) = 0;
    virtual HRESULT GetDeviceInfo(LPDIDEVICEINSTANCEA info) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    // Comes before SetActionMap: this call works out which control serves each action and writes
    // that into the format, and SetActionMap then applies the result to the device.
    virtual HRESULT BuildActionMap(LPDIACTIONFORMATA format, LPCSTR userName, DWORD flags) = 0;
    virtual HRESULT SetActionMap(LPDIACTIONFORMATA format, LPCSTR userName, DWORD flags) = 0;
    virtual HRESULT GetProperty(REFGUID property, LPDIPROPHEADER header) = 0;
    virtual HRESULT SetProperty(REFGUID property, LPCDIPROPHEADER header) = 0;

protected:
    // Protected so that callers cannot delete a device through the interface; Release is the way
    // to give it up.
    virtual ~IDirectInputDevice8A() = default;
};
using LPDIRECTINPUTDEVICE8A = IDirectInputDevice8A*;

using LPDIENUMDEVICESBYSEMANTICSCBA = BOOL (*)(LPCDIDEVICEINSTANCEA instance,
                                               LPDIRECTINPUTDEVICE8A device, DWORD flags,
                                               DWORD remaining, LPVOID reference);
using LPDICONFIGUREDEVICESCALLBACK = BOOL (*)(void* target, LPVOID reference);

// Reference counted like the devices. An enumeration callback that wants to keep a device must
// call AddRef on it, because the enumeration's own reference ends after the callback returns.
struct IDirectInput8A
{
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;
    // Offers every attached device that maps at least one action of the format.
    virtual HRESULT EnumDevicesBySemantics(LPCSTR userName, LPDIACTIONFORMATA format,
                                           LPDIENUMDEVICESBYSEMANTICSCBA callback, LPVOID reference,
                                           DWORD flags) = 0;
    // No configuration screen exists here: answers DI_OK and changes nothing.
    virtual HRESULT ConfigureDevices(LPDICONFIGUREDEVICESCALLBACK callback,
                                     DICONFIGUREDEVICESPARAMSA* parameters, DWORD flags,
                                     LPVOID reference) = 0;

protected:
    virtual ~IDirectInput8A() = default;
};
using LPDIRECTINPUT8A = IDirectInput8A*;

// The object comes back through an untyped pointer, so the type of out has to agree with
// interfaceId, IID_IDirectInput8A for IDirectInput8A.
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID interfaceId, LPVOID* out,
                           void* outer);

// Our layer's addition: a number that changes whenever a device is attached, comes back or
// goes, so that a caller knows when to enumerate again.
namespace compat::input
{
// Compare for inequality with a remembered value. Reading it before enumerating means that a
// device arriving meanwhile still shows up as a change on the next check.
DWORD DeviceGeneration();
} // namespace compat::input
