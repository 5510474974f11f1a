// Object: registration in the slot table.
#include "platform/core/Object.h"

#include <vector>

namespace {
struct Slot {
    Object* object = nullptr;
    uint32_t generation = 1;
};
struct Table {
    std::vector<Slot> slots = std::vector<Slot>(1);  // slot 0 stays empty: the null id
    std::vector<uint32_t> freeSlots;
    size_t live = 0;
};
Table& TheTable()
{
    // Never destroyed: scenes owned by other statics are torn down at exit, after this file's
    // statics would be, and their teardown still resolves handles.
    static Table* table = new Table;
    return *table;
}
}  // namespace

Object::Object()
{
    Table& t = TheTable();
    uint32_t index = 0;
    if (!t.freeSlots.empty()) {
        index = t.freeSlots.back();
        t.freeSlots.pop_back();
    } else {
        index = static_cast<uint32_t>(t.slots.size());
        t.slots.push_back({});
    }
    t.slots[index].object = this;
    id = {index, t.slots[index].generation};
    ++t.live;
}

Object::~Object()
{
    Table& t = TheTable();
    Slot& slot = t.slots[id.index];
    slot.object = nullptr;
    // A new generation: every Ref to this object now reads null.
    ++slot.generation;
    t.freeSlots.push_back(id.index);
    --t.live;
}

namespace ObjectRegistry {
Object* Resolve(ObjectId id)
{
    if (id.index == 0)
        return nullptr;
    const Table& t = TheTable();
    if (id.index >= t.slots.size())
        return nullptr;
    const Slot& slot = t.slots[id.index];
    return slot.generation == id.generation ? slot.object : nullptr;
}
size_t LiveCount() { return TheTable().live; }
}  // namespace ObjectRegistry
