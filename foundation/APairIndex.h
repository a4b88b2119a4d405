// APairIndex: the name index of a pair list, an open-addressing hash table
// that maps a name to the first pair item of that name.
//
// The list indexes the items it appends itself; nodes linked by other means
// (a plain AList::Append) are picked up on the next lookup, in list order, so
// the index always agrees with a walk from the first node.  Indexing stops
// for good at the first node that is not a pair item, because a walk ends
// there too.
#pragma once

#include <cstddef>
#include <cstdint>

class ADataItem;
class APairItem;

class APairIndex {
public:
    APairIndex();
    APairIndex(const APairIndex&) = delete;
    APairIndex& operator=(const APairIndex&) = delete;
    ~APairIndex();

    // Brings the index up to date with the chain that starts at first.
    void CatchUp(ADataItem* first);
    // The indexed first item named by the `length` bytes at name, or null.
    APairItem* Find(const char* name, std::size_t length, uint64_t hash) const;
    // Records item, just appended by the caller after `before` (the tail
    // before the append).  firstOfName: the caller knows that no earlier item
    // has that name.
    void Appended(const ADataItem* before, APairItem* item, uint64_t hash, bool firstOfName);
    // Forgets everything (after nodes were destroyed).
    void Clear();
    // The table could not grow: the caller must walk the list instead.
    bool Failed() const { return failed_; }

    static uint64_t Hash(const char* name, std::size_t length);

private:
    void Index(APairItem* item);
    void Insert(APairItem* item, uint64_t hash);
    bool Grow();
    void Release();

    uintptr_t* slots_ = nullptr;  // item pointer | high bits of its hash; 0 free
    uint32_t mask_ = 0;           // slot count - 1 (no table: 0)
    uint32_t used_ = 0;           // names held
    uint32_t renames_ = 0;        // APairItem::Renames() when built
    ADataItem* tail_ = nullptr;   // last node examined
    bool stopped_ = false;        // a node of another type was met
    bool failed_ = false;         // no storage for the table
};
