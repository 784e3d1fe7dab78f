#pragma once

#include <memory>

#include "BodyTestSupport.h"

namespace movertest {

using bodytest::JSONNode;
using entitytest::componentOf;

// A body board that can save its entities and read them into a second board.
class MoverBoard : public bodytest::BodyBoard {
protected:
    void TearDown() override
    {
        other.reset();
        BodyBoard::TearDown();
    }
    // Saves the board's entities and reads them into a fresh second board, told that it is
    // ready as after a load; the first entity of the type there.
    Entity* reloaded(const char* type)
    {
        std::unique_ptr<JSONNode> document(manager->serializeEntities());
        other.reset();
        other = std::make_unique<GameBoard>();
        EXPECT_TRUE(other->reset(boardWidth, boardHeight));
        other->getEntityManager()->deserializeEntities(document.get());
        other->getEntityManager()->flushPending();
        auto found = other->getEntityManager()->getEntitiesByType(StringHash(type));
        if (found.empty()) return nullptr;
        found.front()->dispatch(EventBoardReady(other.get(), &board_ready_reasons::Created));
        return found.front();
    }
    std::unique_ptr<GameBoard> other;
};

} // namespace movertest
