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
    APairIndex() = default;
    APairIndex(const APairIndex&) = delete;
    APairIndex& operator=(const APairIndex&) = delete;
    ~APairIndex();

    // Brings the index up to date with the chain that starts at first.
    void CatchUp(ADataItem* first);
    // The indexed first item named by the `length` bytes at name, or null.
    APairItem* Find(const char* name, std::size_t length, uint64_t hash) const;
    // Records item, the node that is now the list's tail, which the caller
    // has just appended; `hash` is Hash of its name, `knownFirst` whether the
    // caller already knows that no earlier item has that name.
    void Appended(APairItem* item, uint64_t hash, bool knownFirst);
    // Forgets everything (after nodes were destroyed).
    void Clear();
    // True when the index covers every node up to `tail`.
    bool Covers(const ADataItem* tail) const { return tail == tail_; }
    bool Stopped() const { return stopped_; }

    static uint64_t Hash(const char* name, std::size_t length);

private:
    void Insert(APairItem* item, uint64_t hash);
    bool Grow();
    void Index(APairItem* item);

    APairItem** slots_ = nullptr;
    uint32_t mask_ = 0;        // slot count - 1, or 0 without a table
    uint32_t used_ = 0;        // distinct names held
    ADataItem* tail_ = nullptr;  // last node examined
    bool stopped_ = false;     // a node of another type was met
    bool failed_ = false;      // the table could not grow: lookups walk
};
