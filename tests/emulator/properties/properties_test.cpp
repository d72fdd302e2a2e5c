// Cartridge property sets and the properties text reader, over a table of texts.
#include "CartridgeProperties.h"
#include "Machine.h"
#include "PropertiesDatabase.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <sstream>
#include <string>
#include <vector>

namespace
{
// Drives the properties reader, the property set and the digest-keyed database with small texts,
// and compares what comes back with exact strings, counts and bytes. A text goes through Load into
// records, Lookup copies one out by digest, and a key the record lacks is answered by the defaults
// it points to. The database is given TestDefaults as a function; it returns the same static set
// on each call, which lets the tests compare Defaults() by address, and it sets both values again
// each time. The last test repeats load, lookup and save on a thread with a small stack.
const CartridgeProperties* TestDefaults()
{
    static CartridgeProperties defaults;
    defaults.Set("Cartridge.Type", "Auto-detect");
    defaults.Set("Controller.Left", "Joystick");
    return &defaults;
}

// Loads the text from an exactly sized buffer, so that a read past its end is caught by the
// sanitizer build.
void LoadText(PropertiesDatabase& db, const std::string& text)
{
    // The vector has no terminating zero, unlike the string's own buffer, so only the count tells
    // the reader where to stop. Load must bring that count down to 0, which shows that it consumed
    // the whole text.
    std::vector<char> bytes(text.begin(), text.end());
    i32 remaining = static_cast<i32>(bytes.size());
    db.Load(bytes.data(), &remaining);
    EXPECT_EQ(remaining, 0);
}

struct Expect
{
    const char* md5;
    const char* key;
    const char* value; // nullptr: the record must be missing
};

struct TextCase
{
    const char* name;
    std::string text;
    std::vector<Expect> expects;
};

// Long enough that the reader cuts the line before its closing quote. Three quotes are left, so
// the line ends its record without storing the note.
const std::string kLongValue(300, 'v');

// A line's key lies between its first two quotes and its value between the third and fourth. A
// line with fewer quotes ends the record, which is how the two-quote line works, while an empty
// line or one starting with a semicolon is skipped. The end of the text also ends a record.
std::vector<TextCase> Cases()
{
    return {
        {"last record ends with the two-quote line and a line feed",
         "\"Cartridge.MD5\" \"aa\"\n\"Cartridge.Name\" \"Untitled\"\n\"\"\n",
         {{"aa", "Cartridge.Name", "Untitled"}}},
        {"record followed by an empty line",
         "\"Cartridge.MD5\" \"aa\"\n\"Controller.Left\" \"Paddles\"\n\"\"\n\n",
         {{"aa", "Controller.Left", "Paddles"}, {"aa", "Cartridge.Type", "Auto-detect"}}},
        {"last record without a line end",
         "\"Cartridge.MD5\" \"aa\"\n\"Cartridge.Name\" \"N\"",
         {{"aa", "Cartridge.Name", "N"}}},
        {"lone carriage return at the very end",
         "\"Cartridge.MD5\" \"aa\"\r",
         {{"aa", "Cartridge.MD5", "aa"}}},
        {"CR LF line ends",
         "\"Cartridge.MD5\" \"aa\"\r\n\"Cartridge.Name\" \"A\"\r\n\"\"\r\n\"Cartridge.MD5\" "
         "\"bb\"\r\n\"Cartridge.Name\" \"B\"\r\n\"\"\r\n",
         {{"aa", "Cartridge.Name", "A"}, {"bb", "Cartridge.Name", "B"}}},
        {"tabs are deleted, even inside keys",
         "\t\"Cartridge.MD5\"\t\"aa\"\n\"Cart\tridge.Na\tme\" \"x\ty\"\n\"\"\n",
         {{"aa", "Cartridge.Name", "xy"}}},
        {"comments and empty lines are skipped",
         "; header\n\n\"Cartridge.MD5\" \"aa\"\n;\"Cartridge.Name\" "
         "\"hidden\"\n\t\n\"Display.Height\" "
         "\"210\"\n\"\"\n",
         {{"aa", "Display.Height", "210"}, {"aa", "Cartridge.Name", ""}}},
        {"a backslash is an ordinary byte",
         "\"Cartridge.MD5\" \"aa\"\n\"Cartridge.Name\" \"a\\\"b\" \"c\"\n\"\"\n",
         {{"aa", "Cartridge.Name", "a\\"}}},
        {"text outside the four quotes is ignored",
         "\"Cartridge.MD5\" \"aa\"\nx\"Cartridge.Note\"y\"n\"z \"extra\"\n\"\"\n",
         {{"aa", "Cartridge.Note", "n"}}},
        {"a line with fewer than four quotes ends the record",
         "\"Cartridge.MD5\" \"aa\"\n\"Broken\" \"\n\"Cartridge.Name\" \"orphan\"\n\"\"\n",
         {{"aa", "Cartridge.Name", ""}, {"", "Cartridge.Name", "orphan"}}},
        {"a later record with the same digest replaces the earlier",
         "\"Cartridge.MD5\" \"aa\"\n\"Cartridge.Name\" \"old\"\n\"Cartridge.Note\" \"n\"\n\"\"\n"
         "\"Cartridge.MD5\" \"aa\"\n\"Cartridge.Name\" \"new\"\n\"\"\n",
         {{"aa", "Cartridge.Name", "new"}, {"aa", "Cartridge.Note", ""}}},
        {"an over-long line is cut inside the buffer",
         "\"Cartridge.MD5\" \"aa\"\n\"Cartridge.Note\" \"" + kLongValue +
             "\"\n\"Cartridge.MD5\" \"bb\"\n\"\"\n",
         {{"aa", "Cartridge.Note", ""}, {"bb", "Cartridge.MD5", "bb"}}},
        {"unknown digests get the defaults",
         "\"Cartridge.MD5\" \"aa\"\n\"\"\n",
         {{"zz", "Controller.Left", "Joystick"}, {"zz", "Cartridge.MD5", ""}}},
        {"empty text", "", {{"aa", "Cartridge.MD5", ""}}},
    };
}

TEST(PropertiesText, TableOfTexts)
{
    for (const TextCase& t : Cases())
    {
        SCOPED_TRACE(t.name);
        PropertiesDatabase db(TestDefaults);
        LoadText(db, t.text);
        for (const Expect& e : t.expects)
        {
            // Made anew for each expectation, so that a value left by an earlier lookup cannot
            // satisfy this one.
            CartridgeProperties found;
            db.Lookup(e.md5, found);
            EXPECT_EQ(found.Get(e.key), e.value) << e.md5 << " " << e.key;
            // Holds for a digest that is not stored as well: Lookup still attaches the defaults.
            EXPECT_EQ(found.Defaults(), TestDefaults());
        }
    }
}

TEST(CartridgeProperties, GetSetAndDefaults)
{
    CartridgeProperties defaults;
    defaults.Set("A", "default a");
    // The set keeps a pointer to its defaults, so they are declared first and destroyed last.
    CartridgeProperties p(&defaults);
    EXPECT_EQ(p.Get("A"), "default a");
    EXPECT_EQ(p.Get("Missing"), "");
    p.Set("A", "own");
    p.Set("a", "lower");
    EXPECT_EQ(p.Get("A"), "own"); // keys compare exactly
    EXPECT_EQ(p.Get("a"), "lower");
    p.Set("A", "changed");
    // Two entries, "A" and "a": changing "A" replaced its value in place, and the entry in the
    // defaults is not counted.
    EXPECT_EQ(p.Count(), 2u);
    EXPECT_EQ(p.Get("A"), "changed");
    EXPECT_EQ(CartridgeProperties().Get("A"), "");
}

TEST(CartridgeProperties, GrowsByDoublingAndKeepsOrder)
{
    CartridgeProperties p;
    EXPECT_EQ(p.Capacity(), 16u);
    for (int i = 0; i < 16; ++i)
        p.Set("key" + std::to_string(i), std::to_string(i));
    EXPECT_EQ(p.Capacity(), 16u);
    // The 17th key no longer fits the 16 slots, so the capacity doubles to 32 and the existing
    // entries must keep their index.
    p.Set("key16", "16");
    EXPECT_EQ(p.Capacity(), 32u);
    ASSERT_EQ(p.Count(), 17u);
    for (u32 i = 0; i < 17; ++i)
    {
        EXPECT_EQ(p.KeyAt(i), "key" + std::to_string(i));
        EXPECT_EQ(p.ValueAt(i), std::to_string(i));
    }

    CartridgeProperties copy(p);
    CartridgeProperties assigned;
    assigned = p;
    // Self-assignment must leave the entries whole; an assignment that freed its own storage
    // before copying would lose them here.
    assigned = assigned;
    for (const CartridgeProperties* c : {&copy, &assigned})
    {
        EXPECT_EQ(c->Capacity(), 32u);
        EXPECT_EQ(c->Count(), 17u);
        EXPECT_EQ(c->Get("key16"), "16");
    }
}

TEST(CartridgeProperties, LoadRecordAdvancesPastOneRecord)
{
    const std::string text = "\"K\" \"1\"\n\"\"\n\"K\" \"2\"\n";
    const char* cursor = text.data();
    i32 remaining = static_cast<i32>(text.size());
    CartridgeProperties p;
    p.LoadRecord(cursor, remaining);
    EXPECT_EQ(p.Get("K"), "1");
    // The first record takes 11 bytes: 8 for the K line with its line feed and 3 for the two-quote
    // line. The cursor moves with the count, so the next call starts at the second K.
    EXPECT_EQ(remaining, static_cast<i32>(text.size()) - 11);
    p.LoadRecord(cursor, remaining);
    EXPECT_EQ(p.Count(), 1u); // the second load starts afresh
    EXPECT_EQ(p.Get("K"), "2");
    EXPECT_EQ(remaining, 0);
}

TEST(CartridgeProperties, SaveQuotesBackslashesAndQuotes)
{
    CartridgeProperties p;
    p.Set("Cartridge.Name", "say \"hi\" \\o/");
    p.Set("K", "");
    std::ostringstream out;
    p.SaveRecord(out);
    // A backslash goes before each quote and each backslash of a value, so \o/ is written as \\o/.
    // The two-quote line closes the record, and an empty value is still written.
    EXPECT_EQ(out.str(), "\"Cartridge.Name\" \"say \\\"hi\\\" \\\\o/\"\n\"K\" \"\"\n\"\"\n");
}

TEST(PropertiesDatabase, SaveWritesSubtreesBeforeTheirNode)
{
    PropertiesDatabase db(TestDefaults);
    // Loading "m" first makes it the root, with "c" and "t" on either side. The expected order c,
    // t, m tells this walk from one in key order (c, m, t) and from one that starts at the node
    // (m, c, t).
    LoadText(db, "\"Cartridge.MD5\" \"m\"\n\"\"\n\"Cartridge.MD5\" \"c\"\n\"\"\n"
                 "\"Cartridge.MD5\" \"t\"\n\"\"\n");
    std::ostringstream out;
    db.Save(out);
    EXPECT_EQ(out.str(), "\"Cartridge.MD5\" \"c\"\n\"\"\n\"Cartridge.MD5\" \"t\"\n\"\"\n"
                         "\"Cartridge.MD5\" \"m\"\n\"\"\n");
}

TEST(PropertiesDatabase, DefaultsAreTheConsoleDefaults)
{
    {
        PropertiesDatabase db;
        // Changes the shared set itself, after the database was made and before it loads.
        Machine::DefaultProperties()->Set("Controller.Left", "Paddles");
        LoadText(db, "\"Cartridge.MD5\" \"aa\"\n\"Cartridge.Name\" \"Stored\"\n\"\"\n");
        CartridgeProperties found;
        db.Lookup("unknown", found);
        EXPECT_EQ(found.Defaults(), Machine::DefaultProperties());
        // Loading took the defaults again, which restored the changed value.
        EXPECT_EQ(found.Get("Controller.Left"), "Joystick");
        // The stored record answers with its own value and falls back for the rest.
        db.Lookup("aa", found);
        EXPECT_EQ(found.Get("Cartridge.Name"), "Stored");
        EXPECT_EQ(found.Get("Display.Height"), "210");
        EXPECT_EQ(found.Defaults(), Machine::DefaultProperties());
    }
    // Must follow the inner block, because found points to these defaults until it is destroyed.
    Machine::ReleaseDefaultProperties();
}

// A text sorted by digest makes the tree one long chain. Loading, looking up, saving and
// deleting it run on a small stack, where a recursive walk would overflow.
void* SortedTextOnSmallStack(void* result)
{
    std::string text;
    const int records = 8000;
    char md5[40];
    for (int i = 0; i < records; ++i)
    {
        // Zero-padding to a fixed width makes text order equal numeric order, so each new digest
        // sorts after all earlier ones. The 32 digits and the terminator fit the 40 bytes.
        std::snprintf(md5, sizeof md5, "%032x", i);
        text += "\"Cartridge.MD5\" \"" + std::string(md5) + "\"\n\"Cartridge.Name\" \"" +
                std::to_string(i) + "\"\n\"\"\n";
    }
    bool ok = true;
    {
        PropertiesDatabase db(TestDefaults);
        std::vector<char> bytes(text.begin(), text.end());
        i32 remaining = static_cast<i32>(bytes.size());
        db.Load(bytes.data(), &remaining);
        CartridgeProperties found;
        // The last digest sits at the far end of the chain, so this lookup passes all 8000 nodes.
        std::snprintf(md5, sizeof md5, "%032x", records - 1);
        db.Lookup(md5, found);
        ok = ok && found.Get("Cartridge.Name") == std::to_string(records - 1);
        std::ostringstream out;
        db.Save(out);
        // Only the sizes are compared: subtrees are written before their node, so the records come
        // out in reverse order, though each has the same length as before.
        ok = ok && out.str().size() == text.size();
    }
    *static_cast<bool*>(result) = ok;
    return nullptr;
}

TEST(PropertiesDatabase, SurvivesTextSortedByDigest)
{
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    // 262144 bytes over 8000 levels leave about 32 bytes a level, too little for a recursive
    // call's frame.
    pthread_attr_setstacksize(&attr, 256 * 1024);
    pthread_t thread;
    bool ok = false;
    ASSERT_EQ(pthread_create(&thread, &attr, SortedTextOnSmallStack, &ok), 0);
    // The thread writes to ok on this function's stack, so it must have ended before ok is read.
    // As ok starts false, a thread that stored nothing fails the test.
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_TRUE(ok);
}
} // namespace
