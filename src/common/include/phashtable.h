// Bucket-chained hash table with a fixed number of buckets and nodes from its own page pool;
// keys are strings or integers.
#pragma once

#include "pmemorytracker.h"
#include "ppagedallocator.h"
#include "pstring.h"
#include "ptypes.h"

#include <cstring>
#include <new>
#include <type_traits>

// Bucket of a string key from its length and its first, middle and last characters taken as
// signed bytes. An empty key has no characters and lands in bucket 0.
u32 PHashStringKey(const PString& key, u32 bucketCount);

template <class K> struct PHashKey;

template <> struct PHashKey<PString>
{
    static u32 Hash(const PString& key, u32 bucketCount)
    {
        return PHashStringKey(key, bucketCount);
    }
};

template <class K>
requires std::is_integral_v<K>
struct PHashKey<K>
{
    static u32 Hash(K key, u32 bucketCount) { return static_cast<u32>(key) % bucketCount; }
};

template <class K, class R> class PHashTable
{
public:
    static constexpr u32 BUCKET_COUNT = 107;

    PHashTable()
    {
        m_buckets = static_cast<Node**>(
            PMemoryTracker::Global().AllocAt(BUCKET_COUNT * sizeof(Node*), 109, "phashtable"));
        std::memset(m_buckets, 0, BUCKET_COUNT * sizeof(Node*));
        m_nodes.SetFill(1, 0);
    }
    // Releases what is left; the node pool gives its pages back with it.
    virtual ~PHashTable()
    {
        ReleaseAll();
        PMemoryTracker::Global().Free(m_buckets);
    }
    PHashTable(const PHashTable&) = delete;
    PHashTable& operator=(const PHashTable&) = delete;

    virtual u32 Hash(const K& key) const { return PHashKey<K>::Hash(key, m_bucketCount); }

    // False when the key is present and replace is not set; with replace the node takes the
    // new key and record.
    bool Insert(const K& key, const R& record, bool replace)
    {
        const u32 bucket = Hash(key);
        if (Node* node = FindNode(bucket, key))
        {
            if (!replace)
                return false;
            node->key = key;
            node->record = record;
            return true;
        }
        void* memory = m_nodes.Alloc(sizeof(Node), alignof(Node));
        if (memory == nullptr)
            return false;
        Node* node = new (memory) Node{key, record, m_buckets[bucket]};
        m_buckets[bucket] = node;
        m_entryCount++;
        return true;
    }

    bool Find(const K& key, R& record) const
    {
        const Node* node = FindNode(Hash(key), key);
        if (node == nullptr)
            return false;
        record = node->record;
        return true;
    }

    bool Remove(const K& key)
    {
        Node** link = &m_buckets[Hash(key)];
        for (Node* node = *link; node != nullptr; link = &node->next, node = node->next)
        {
            if (KeysEqual(node->key, key))
            {
                *link = node->next;
                DestroyNode(node);
                m_entryCount--;
                return true;
            }
        }
        return false;
    }

    // Iteration in bucket order, newest first within a bucket; one iteration at a time, and
    // the table must not change during it.
    bool First(K& key, R& record)
    {
        m_iterBucket = 0;
        m_iterNode = nullptr;
        return Next(key, record);
    }

    bool Next(K& key, R& record)
    {
        while (m_iterNode == nullptr && m_iterBucket < m_bucketCount)
            m_iterNode = m_buckets[m_iterBucket++];
        if (m_iterNode == nullptr)
            return false;
        key = m_iterNode->key;
        record = m_iterNode->record;
        m_iterNode = m_iterNode->next;
        return true;
    }

    virtual void Clear() { ReleaseAll(); }

    u32 Count() const { return m_entryCount; }
    u32 BucketCount() const { return m_bucketCount; }

private:
    struct Node
    {
        K key;
        R record;
        Node* next;
    };

    static bool KeysEqual(const K& a, const K& b) { return a == b; }

    Node* FindNode(u32 bucket, const K& key) const
    {
        for (Node* node = m_buckets[bucket]; node != nullptr; node = node->next)
            if (KeysEqual(node->key, key))
                return node;
        return nullptr;
    }

    void DestroyNode(Node* node)
    {
        node->~Node();
        m_nodes.Free(node);
    }

    void ReleaseAll()
    {
        for (u32 b = 0; b < m_bucketCount; b++)
        {
            while (Node* node = m_buckets[b])
            {
                m_buckets[b] = node->next;
                DestroyNode(node);
            }
        }
        m_entryCount = 0;
        m_iterNode = nullptr;
    }

    u32 m_bucketCount = BUCKET_COUNT;
    u32 m_entryCount = 0;
    Node** m_buckets = nullptr;
    u32 m_iterBucket = 0;
    Node* m_iterNode = nullptr;
    PPagedAllocator m_nodes{PPagedAllocator::PAGE_32K};
};
