// The saved-progress store's prompts and file access.
#include "progressstore.h"

#include "inputactions.h"
#include "pfile.h"
#include "prtinputmanager.h"
#include "prtoverlaymgr.h"

// Asks the player about loading or saving and moves the progress record between memory and its
// file. Startup or one of the Open calls sets the first prompt state, and UpdatePrompts then runs
// one state per call until PROMPT_CLOSE applies the record to the room. The record's saved flag
// decides whether a load needs a warning and whether a save has anything to write. The record,
// room, input and overlays are borrowed pointers, tested for null before use; the record should be
// set before Startup, which fills it with defaults.
void ProgressStore::SetRecord(ProgressRecord* record, u32 size)
{
    m_record = record;
    m_recordSize = size;
}

void ProgressStore::ResetRecord()
{
    if (m_record != nullptr)
        ResetProgressRecord(*m_record);
}

bool ProgressStore::FileExists() const
{
    // With no hook set the file counts as absent, so Startup opens no prompt and a load closes
    // without reading.
    return g_fileExistsHook != nullptr && g_fileExistsHook(m_fileName);
}

void ProgressStore::StartAnim(const char* overlay, const char* anim)
{
    if (m_overlays != nullptr)
        m_overlays->StartAnim(overlay, anim);
}

void ProgressStore::Startup()
{
    if (m_fileName == nullptr)
        m_fileName = PROGRESS_DEFAULT_FILE;
    ResetRecord();
    // The defaults go to the radio before CaptureRadioSettings compares it with the record.
    // Otherwise the radio's own starting volumes would count as an unsaved change and bring up the
    // load warning.
    if (m_room != nullptr)
        m_room->ApplySavedSettings();
    if (FileExists())
    {
        m_promptOpen = 1;
        m_promptState = PROMPT_LOAD;
        if (m_room != nullptr)
            m_room->CaptureRadioSettings();
        return;
    }
    // No prompt opens on this path, so PROMPT_CLOSE will not apply the record and it is done here.
    if (m_room != nullptr)
    {
        m_room->ApplySavedSettings();
        m_room->RefreshCorkboard();
    }
}

void ProgressStore::OpenLoadPrompt()
{
    m_promptOpen = 1;
    m_promptState = PROMPT_LOAD;
    if (m_room != nullptr)
        m_room->CaptureRadioSettings();
}

void ProgressStore::OpenSavePrompt()
{
    m_promptOpen = 1;
    m_promptState = PROMPT_SAVE;
    if (m_room != nullptr)
        m_room->CaptureRadioSettings();
}

i32 ProgressStore::ReadAnswer()
{
    if (m_input == nullptr)
        return ANSWER_NONE;
    const u32 pressed = m_input->GetPressed(0);
    // Yes is tested first and wins when both are pressed in one pass.
    if ((pressed & INPUT_YES) != 0)
        return ANSWER_YES;
    if ((pressed & INPUT_NO) != 0)
        return ANSWER_NO;
    return ANSWER_NONE;
}

void ProgressStore::Ask(const char* overlay, i32 yes, i32 no)
{
    const i32 answer = ReadAnswer();
    // The state stays as it is, so the same question is read again on the next pass.
    if (answer == ANSWER_NONE)
        return;
    StartAnim(overlay, "GoOut");
    m_promptState = answer == ANSWER_YES ? yes : no;
}

bool ProgressStore::UpdatePrompts()
{
    if (m_promptOpen == 0)
        return false;
    // A missing record counts as saved: a load gives no warning and a save closes without writing.
    const bool saved = m_record == nullptr || m_record->saved != 0;
    switch (m_promptState)
    {
    case PROMPT_LOAD:
        StartAnim("LoadSG", "ComeIn");
        m_promptState = PROMPT_LOAD_ASK;
        break;
    case PROMPT_LOAD_ASK:
        Ask("LoadSG", PROMPT_LOAD_CHECK, PROMPT_CLOSE);
        break;
    case PROMPT_LOAD_CHECK:
        // The file is looked for again, as it may have gone since the prompt opened. If so, the
        // record in memory is kept.
        if (!FileExists())
            m_promptState = PROMPT_CLOSE;
        else
            m_promptState = saved ? PROMPT_LOAD_READ : PROMPT_LOAD_WARN;
        break;
    case PROMPT_LOAD_WARN:
        StartAnim("LoadSGWarning", "ComeIn");
        m_promptState = PROMPT_LOAD_WARN_ASK;
        break;
    case PROMPT_LOAD_WARN_ASK:
        Ask("LoadSGWarning", PROMPT_LOAD_READ, PROMPT_CLOSE);
        break;
    case PROMPT_LOAD_READ:
        // After a failed load, such as a file of the wrong size, the run goes on with the defaults
        // and not with the earlier record.
        if (!Load(m_fileName))
            ResetRecord();
        // The flag is part of the loaded block, and PROMPT_SAVE_WRITE stores it while it is still
        // 0, so it has to be set after reading.
        if (m_record != nullptr)
            m_record->saved = 1;
        m_promptState = PROMPT_CLOSE;
        break;
    case PROMPT_SAVE:
        StartAnim("SaveSG", "ComeIn");
        m_promptState = PROMPT_SAVE_ASK;
        break;
    case PROMPT_SAVE_ASK:
        Ask("SaveSG", PROMPT_SAVE_CHECK, PROMPT_CLOSE);
        break;
    case PROMPT_SAVE_CHECK:
        if (saved)
            m_promptState = PROMPT_CLOSE;
        else
            m_promptState = FileExists() ? PROMPT_SAVE_WARN : PROMPT_SAVE_WRITE;
        break;
    case PROMPT_SAVE_WARN:
        StartAnim("SaveSGWarning", "ComeIn");
        m_promptState = PROMPT_SAVE_WARN_ASK;
        break;
    case PROMPT_SAVE_WARN_ASK:
        Ask("SaveSGWarning", PROMPT_SAVE_WRITE, PROMPT_CLOSE);
        break;
    case PROMPT_SAVE_WRITE:
        // The flag is set only once the file is written. After a failure it stays 0, so the next
        // save prompt tries again.
        if (Save(m_fileName) && m_record != nullptr)
            m_record->saved = 1;
        m_promptState = PROMPT_CLOSE;
        break;
    case PROMPT_CLOSE:
    default:
        // A No answer ends here too, as does an unknown state. This call still returns true; the
        // next one returns false.
        ApplyRecord();
        m_promptOpen = 0;
        m_promptState = PROMPT_NONE;
        break;
    }
    return true;
}

bool ProgressStore::Load(const char* path)
{
    if (m_record == nullptr || m_recordSize != PROGRESS_RECORD_SIZE)
        return false;
    PFile file;
    if (!file.Open(path, PFile::MODE_RB))
        return false;
    const i32 size = file.Seek(0, PFile::SEEK_CODE_SIZE);
    // The size must match exactly: 1,831 or 1,833 bytes are refused before anything is read.
    if (size <= 0 || static_cast<u32>(size) != m_recordSize)
        return false;
    // Read into a copy, so that a short read leaves the record as it was.
    ProgressRecord loaded;
    file.Read(&loaded, m_recordSize);
    const i32 position = file.Seek(0, PFile::SEEK_CODE_POSITION);
    file.Close();
    // A full read leaves the position at the file's size; any other position means the read fell
    // short.
    if (position != size)
        return false;
    // Values are corrected in the copy, so the live record never holds one out of range from the
    // file.
    SanitizeProgressRecord(loaded);
    *m_record = loaded;
    return true;
}

bool ProgressStore::Save(const char* path)
{
    if (m_record == nullptr || m_recordSize != PROGRESS_RECORD_SIZE)
        return false;
    return ReplaceFileDurably(path, m_record, m_recordSize, m_saveHook);
}

void ProgressStore::ApplyRecord()
{
    if (m_room == nullptr)
        return;
    m_room->ApplySavedSettings();
    m_room->RefreshCorkboard();
}
