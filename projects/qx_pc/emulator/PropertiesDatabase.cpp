// Tree operations of the properties database. Every walk is iterative: a text sorted by digest
// makes the tree a list as deep as the record count.
#include "PropertiesDatabase.h"

#include "Machine.h"

#include <vector>

// Keeps cartridge records in an unbalanced binary tree ordered by digest string. Load parses
// records one at a time and hands each to Insert, which stores its own copy; Lookup follows the
// same ordering and copies the match out. The tree owns its nodes and their records, while the
// defaults are only pointed to and must outlive their use here.
PropertiesDatabase::PropertiesDatabase() : PropertiesDatabase(&Machine::DefaultProperties) {}

// An empty source is allowed and leaves the defaults null.
PropertiesDatabase::PropertiesDatabase(DefaultsSource defaults)
    : mDefaultsSource(defaults), mDefaults(defaults ? defaults() : nullptr)
{
}

PropertiesDatabase::~PropertiesDatabase()
{
    std::vector<Node*> pending;
    if (mRoot)
        pending.push_back(mRoot);
    while (!pending.empty())
    {
        Node* node = pending.back();
        pending.pop_back();
        // The children are queued before their parent is deleted, as its links are gone
        // afterwards.
        if (node->left)
            pending.push_back(node->left);
        if (node->right)
            pending.push_back(node->right);
        delete node->record;
        delete node;
    }
}

void PropertiesDatabase::Load(const char* text, i32* remaining)
{
    mDefaults = mDefaultsSource ? mDefaultsSource() : nullptr;
    while (*remaining > 0)
    {
        CartridgeProperties record(mDefaults);
        // The loop ends only because LoadRecord lowers remaining.
        record.LoadRecord(text, *remaining);
        // The last record counts too when no byte follows it.
        if (*remaining > 0 || record.Count() > 0)
            Insert(record);
    }
}

void PropertiesDatabase::Insert(const CartridgeProperties& record)
{
    const std::string key = record.Get("Cartridge.MD5");
    // link addresses the pointer that led here, so an empty tree and a missing child are filled by
    // the same assignment.
    Node** link = &mRoot;
    while (*link)
    {
        Node* node = *link;
        if (key < node->key)
            link = &node->left;
        else if (node->key < key)
            link = &node->right;
        else
        {
            // Copied before the old record is deleted, so passing in the stored record itself
            // still works.
            CartridgeProperties* copy = new CartridgeProperties(record);
            delete node->record;
            node->record = copy;
            return;
        }
    }
    *link = new Node{key, new CartridgeProperties(record), nullptr, nullptr};
}

void PropertiesDatabase::Lookup(std::string_view md5, CartridgeProperties& out) const
{
    const Node* node = mRoot;
    while (node)
    {
        if (md5 < node->key)
            node = node->left;
        else if (node->key < md5)
            node = node->right;
        else
        {
            out = *node->record;
            return;
        }
    }
    // A miss overwrites whatever out held before.
    out = CartridgeProperties(mDefaults);
}

void PropertiesDatabase::Save(std::ostream& out) const
{
    // Post-order: left subtree, right subtree, node.
    struct Step
    {
        const Node* node;
        bool childrenDone;
    };
    std::vector<Step> pending;
    if (mRoot)
        pending.push_back({mRoot, false});
    while (!pending.empty())
    {
        Step step = pending.back();
        pending.pop_back();
        if (step.childrenDone)
        {
            step.node->record->SaveRecord(out);
            continue;
        }
        // The stack is last in, first out: the node goes back beneath its children, and left is
        // pushed last to come out first. A root M with children C and T is written C, T, M.
        pending.push_back({step.node, true});
        if (step.node->right)
            pending.push_back({step.node->right, false});
        if (step.node->left)
            pending.push_back({step.node->left, false});
    }
}
