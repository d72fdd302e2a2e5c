// The saved-progress store: the load and save prompts as a small state machine run once per
// pass, the record's saved flag, and reading and writing the record's file.
#pragma once

#include "durablefile.h"
#include "progressrecord.h"
#include "ptypes.h"

class PRTInputManager;
class PRTOverlayMgr;

inline constexpr char PROGRESS_DEFAULT_FILE[] = "/qx/data/info.dat";
inline constexpr char PROGRESS_FILE[] = "/qx/data/info.sga";

// What the room shows of the record: its radio, score panel and corkboard.
class ProgressRoom
{
public:
    virtual ~ProgressRoom() = default;
    // The radio's settings and the score panel from the record.
    virtual void ApplySavedSettings() = 0;
    // The radio's current settings into the record; clears saved when they differ.
    virtual void CaptureRadioSettings() = 0;
    virtual void RefreshCorkboard() = 0;
};

class ProgressStore
{
public:
    enum PromptState : i32
    {
        PROMPT_NONE = 0,
        PROMPT_LOAD = 1,
        PROMPT_LOAD_CHECK = 2,
        PROMPT_LOAD_ASK = 3,
        PROMPT_LOAD_WARN = 4,
        PROMPT_LOAD_WARN_ASK = 5,
        PROMPT_LOAD_READ = 6,
        PROMPT_CLOSE = 8,
        PROMPT_SAVE = 20,
        PROMPT_SAVE_CHECK = 21,
        PROMPT_SAVE_ASK = 22,
        PROMPT_SAVE_WARN = 23,
        PROMPT_SAVE_WARN_ASK = 24,
        PROMPT_SAVE_WRITE = 25,
    };
    enum Answer : i32
    {
        ANSWER_NONE = 0,
        ANSWER_YES = 1,
        ANSWER_NO = 2
    };

    void SetRecord(ProgressRecord* record, u32 size);
    void SetFileName(const char* name) { m_fileName = name; }
    void SetInputManager(PRTInputManager* input) { m_input = input; }
    void SetOverlayManager(PRTOverlayMgr* overlays) { m_overlays = overlays; }
    void SetRoom(ProgressRoom* room) { m_room = room; }
    // Tests stop or fail the save part way with this.
    void SetSaveStepHook(DurableStepHook hook) { m_saveHook = hook; }

    // When the room is first entered: the default record, and the load prompt when a file
    // exists.
    void Startup();
    void OpenLoadPrompt();
    void OpenSavePrompt();
    // One step of the open prompt; false when none is open.
    bool UpdatePrompts();
    // False, the record untouched, unless the file holds exactly one record.
    bool Load(const char* path);
    // False, the old file kept, when the file cannot be replaced whole.
    bool Save(const char* path);
    i32 ReadAnswer();
    void ApplyRecord();

    bool IsPromptOpen() const { return m_promptOpen != 0; }
    i32 GetPromptState() const { return m_promptState; }
    const char* GetFileName() const { return m_fileName; }

private:
    void ResetRecord();
    bool FileExists() const;
    void StartAnim(const char* overlay, const char* anim);
    // States 3, 5, 22 and 24: the prompt goes out on an answer.
    void Ask(const char* overlay, i32 yes, i32 no);

    PRTInputManager* m_input = nullptr;
    PRTOverlayMgr* m_overlays = nullptr;
    i32 m_promptState = PROMPT_NONE;
    u8 m_promptOpen = 0;
    const char* m_fileName = nullptr;
    u32 m_recordSize = 0;
    ProgressRecord* m_record = nullptr;
    ProgressRoom* m_room = nullptr;
    DurableStepHook m_saveHook = nullptr;
};
