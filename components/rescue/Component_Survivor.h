#pragma once

#include "components/pathfinding/Component_BasePlatfinderControl.h"

// A survivor of the rescue levels ("Survivor"): it notices whoever its detection sensor
// finds, shows a notice the first time it starts following a leader, follows the leader over
// the platform graph, waits near it in its idle pose and walks up again when the leader moves
// away. Survivors that keep in line ("keepsInLine") wait behind their leader each a body further
// back than the one before, so that none stands hidden behind another; the others all wait at
// "followXOffset". One that notices its leader before it
// can find its way there (the platforms not mapped yet) follows all the same and sets off as soon
// as it can. Losing the leader (its removal, or a
// trip that cannot reach it) leaves it idle with its detection on and the notice armed again.
// The rescue goal takes it home.
class Component_Survivor : public Component_PfFollowEntity {
public:
    static constexpr const char* NOTICE_EFFECT = "Effect_NoticeRescuer";

    void onAttach() override;
    const FieldTable* fieldTable() const override;
    void onBoardReady(GameBoard* board) override;
    void onSensed(const StringHash& sensorId, Entity* entity) override;
    void onRemoved(Entity* entity) override;
    void goIdle() override;

    // The entity's "Survivor", or null.
    static Component_Survivor* get(const Entity* entity);

    // Walks up to the entity and follows it.
    void notice(Entity* entity);
    // Stops following; the notice shows again for the next leader.
    void loseLeader();
    // Stands in its idle pose and keeps near the leader.
    void waitNearLeader();
    // Leaves the level, taken home.
    void markRescued();

    Entity* getLeader() const { return followed; }
    bool isNoticePending() const { return noticePending; }
    // How far from its leader it waits: its place in the leader's line.
    float getFollowDistance() const { return followDistance; }

    bool noticePending = true;
    bool keepsInLine = false;

private:
    void startFollowing(Entity* entity);
    void showNotice();
    void keepNear(float dt);
    // Another follower of its leader stands on its spot.
    bool crowded() const;
    // A trip toward the entity started.
    bool approach(Entity* entity);
    // Its follow distance: its place in the line of the leader's followers.
    void takePlaceInLine(const Entity* leader);

    float followDistance = 0.0f;
    // Seconds until it looks at its place in the line again, while it waits near the leader.
    float lineCheck = 0.0f;
    static constexpr float LINE_CHECK_SECONDS = 0.25f;
    bool steppingBack = false;
};
