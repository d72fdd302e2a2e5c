// The engine singletons that runtime code reaches; the platform's start-up fills them.
#include "prtapplication.h"
#include "prtenginecore.h"
#include "prtmovieplayer.h"
#include "prtrenderdevice.h"
#include "prtresource.h"
#include "prtsoundsystem.h"

PRTApplication* g_application = nullptr;
PRTEngineCore* g_engineCore = nullptr;
PRTRenderDevice* g_renderDevice = nullptr;
PRTSoundSystem* g_soundSystem = nullptr;
PRTMoviePlayer* g_moviePlayer = nullptr;
PRTResourceManager* g_modelManager = nullptr;
PRTResourceManager* g_textureManager = nullptr;
