#include "elements/ParticleBehaviour.h"

#include <cstdint>
#include <mutex>
#include <new>

#include "fields/FieldTable.h"
#include "foundation/JSONNode.h"

namespace {

// Storage of behaviour objects. Objects of the same size (rounded up to 8 bytes) share a
// class: its free objects wait in a list shared by every thread (under that class's lock),
// and each thread keeps a short list of its own, so that taking or dropping a behaviour
// (a conversion on a worker, a world being read) takes no lock most of the time. Fresh
// objects are cut from 64 KB blocks in address order; blocks are kept for later boards.
// An object of a size that is a multiple of 16 starts on a 16-byte boundary, so every
// class whose alignment is at most 16 is placed right.
constexpr size_t kGrain = 8;
constexpr size_t kLargest = 256;
constexpr size_t kClasses = kLargest / kGrain;
constexpr size_t kBlockBytes = 64 * 1024;
// Objects moved at once between a thread's list and the shared one; a thread keeps at most
// twice as many.
constexpr uint32_t kBatch = 32;

struct FreeObject {
    FreeObject* next;
};

struct SharedClass {
    std::mutex lock;
    FreeObject* free = nullptr;
    char* fresh = nullptr;
    char* freshEnd = nullptr;
};

SharedClass* sharedClasses()
{
    // Never destroyed: behaviours may still be dropped while the program's statics go.
    static SharedClass* classes = new SharedClass[kClasses];
    return classes;
}

struct ThreadList {
    FreeObject* head = nullptr;
    uint32_t count = 0;
};

// Trivially destructible, so usable up to the thread's very end.
thread_local ThreadList threadLists[kClasses];
thread_local bool threadListsGone = false;

// Hands a thread's objects back to the shared lists when the thread ends; after that the
// thread uses the shared lists directly.
struct ThreadListsReturn {
    ~ThreadListsReturn()
    {
        SharedClass* shared = sharedClasses();
        for (size_t c = 0; c < kClasses; ++c) {
            ThreadList& list = threadLists[c];
            const std::lock_guard<std::mutex> hold(shared[c].lock);
            while (list.head != nullptr) {
                FreeObject* object = list.head;
                list.head = object->next;
                object->next = shared[c].free;
                shared[c].free = object;
            }
            list.count = 0;
        }
        threadListsGone = true;
    }
};

// One object cut from the class's current block, a new block when it is used up. Called
// under the class's lock.
FreeObject* cutFresh(SharedClass& shared, size_t objectBytes)
{
    if (shared.fresh == nullptr || static_cast<size_t>(shared.freshEnd - shared.fresh) < objectBytes) {
        shared.fresh = static_cast<char*>(::operator new(kBlockBytes));
        shared.freshEnd = shared.fresh + kBlockBytes;
    }
    auto* object = reinterpret_cast<FreeObject*>(shared.fresh);
    shared.fresh += objectBytes;
    return object;
}

// Fills an empty thread list with up to kBatch objects: free ones first, else fresh ones,
// kept in address order.
void refill(size_t c, ThreadList& list)
{
    static thread_local ThreadListsReturn returnAtExit;
    (void)returnAtExit;
    SharedClass& shared = sharedClasses()[c];
    const size_t objectBytes = (c + 1) * kGrain;
    const std::lock_guard<std::mutex> hold(shared.lock);
    FreeObject** tail = &list.head;
    while (list.count < kBatch) {
        FreeObject* object = shared.free;
        if (object != nullptr) {
            shared.free = object->next;
        } else {
            object = cutFresh(shared, objectBytes);
        }
        *tail = object;
        tail = &object->next;
        ++list.count;
    }
    *tail = nullptr;
}

// Moves kBatch objects from a full thread list to the shared one.
void drain(size_t c, ThreadList& list)
{
    FreeObject* first = list.head;
    FreeObject* last = first;
    for (uint32_t i = 1; i < kBatch; ++i) {
        last = last->next;
    }
    list.head = last->next;
    list.count -= kBatch;
    SharedClass& shared = sharedClasses()[c];
    const std::lock_guard<std::mutex> hold(shared.lock);
    last->next = shared.free;
    shared.free = first;
}

} // namespace

namespace {

// Where the next behaviour made on this thread goes (ParticleBehaviour::placeNextIn).
thread_local void* nextPlace = nullptr;
thread_local std::size_t nextPlaceSize = 0;

} // namespace

void ParticleBehaviour::placeNextIn(void* place, std::size_t size)
{
    nextPlace = place;
    nextPlaceSize = size;
}

void* ParticleBehaviour::operator new(std::size_t size)
{
    if (void* place = nextPlace) {
        nextPlace = nullptr;
        if (size <= nextPlaceSize) {
            return place;
        }
    }
    if (size == 0 || size > kLargest) {
        return ::operator new(size);
    }
    const size_t c = (size - 1) / kGrain;
    if (threadListsGone) {
        SharedClass& shared = sharedClasses()[c];
        const std::lock_guard<std::mutex> hold(shared.lock);
        if (FreeObject* object = shared.free) {
            shared.free = object->next;
            return object;
        }
        return cutFresh(shared, (c + 1) * kGrain);
    }
    ThreadList& list = threadLists[c];
    if (list.head == nullptr) {
        refill(c, list);
    }
    FreeObject* object = list.head;
    list.head = object->next;
    --list.count;
    return object;
}

void ParticleBehaviour::operator delete(void* object, std::size_t size) noexcept
{
    if (object == nullptr) {
        return;
    }
    if (size == 0 || size > kLargest) {
        ::operator delete(object);
        return;
    }
    const size_t c = (size - 1) / kGrain;
    auto* freed = static_cast<FreeObject*>(object);
    if (threadListsGone) {
        SharedClass& shared = sharedClasses()[c];
        const std::lock_guard<std::mutex> hold(shared.lock);
        freed->next = shared.free;
        shared.free = freed;
        return;
    }
    ThreadList& list = threadLists[c];
    freed->next = list.head;
    list.head = freed;
    if (++list.count >= 2 * kBatch) {
        drain(c, list);
    }
}

qz::tools::JSONNode* ParticleBehaviour::serialize()
{
    const FieldTable* fields = fieldTable();
    if (fields == nullptr || !fields->savesAnything()) return qz::tools::JSONNode::newNull();
    qz::tools::JSONNode* node = qz::tools::JSONNode::newObject();
    fields->save(*this, node, nullptr);
    return node;
}

bool ParticleBehaviour::savesState() const
{
    const FieldTable* fields = fieldTable();
    return fields != nullptr && fields->savesAnything();
}

bool ParticleBehaviour::deserialize(const qz::tools::JSONNode* node)
{
    if (const FieldTable* fields = fieldTable()) fields->loadPlain(*this, node);
    return true;
}

void ParticleBehaviour::configure(const StringHash&) {}

void ParticleBehaviour::setup() {}

bool ParticleBehaviour::update()
{
    return true;
}

void ParticleBehaviour::onRemoved() {}

void ParticleBehaviour::onAdded() {}

bool ParticleBehaviour::onInteract()
{
    return false;
}

void ParticleBehaviour::onTextureFixed() {}

void ParticleBehaviour::refresh() {}

void ParticleBehaviour::onMoved(const Vec2f&, const Vec2f&) {}

bool ParticleBehaviour::hearsMoves() const
{
    return false;
}

bool ParticleBehaviour::stepsLocally() const
{
    return false;
}

void ParticleBehaviour::onTemperatureTransition(float) {}

bool ParticleBehaviour::isSameAs(const ParticleBehaviour* other) const
{
    return other != nullptr;
}

bool ParticleBehaviour::isVictoryCondition() const
{
    return false;
}

bool ParticleBehaviour::copyTo(Copyable* target)
{
    if (target == nullptr) return false;
    const FieldTable* fields = fieldTable();
    return fields == nullptr || fields->copy(*this, *target);
}

const FieldTable* ParticleBehaviour::fieldTable() const
{
    return nullptr;
}
