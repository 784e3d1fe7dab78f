# Unity batches for the libraries (LIBRARY_BATCH_SIZE, see the top CMakeLists.txt).

# Sources compiled alone, under the name they share with a source of the same batch (a name
# in an anonymous namespace or a file-scope constant or function, which a batch would define
# twice), or with the reason.
set(SOURCES_COMPILED_ALONE
  # kLayout
  gui/campaign/DialogScreen.cpp gui/dialogs/ExitScreen.cpp gui/dialogs/GenericPopup4.cpp
  gui/dialogs/LevelUp.cpp gui/editor/ElementInfoPopup.cpp gui/editor/ElementScreen.cpp
  gui/editor/WorldNameScreen.cpp gui/gameplay/arcade/ArcadeScreen.cpp
  gui/gameplay/arcade/ControllersScreen.cpp gui/gameplay/popups/HintScreen.cpp
  gui/gameplay/popups/JobLevelConfigPopup.cpp gui/gameplay/popups/MissionScreen.cpp
  gui/gameplay/popups/PianoNoteScreen.cpp gui/gameplay/popups/SkinScreen.cpp
  gui/gameplay/popups/SplashScreen.cpp gui/gameplay/popups/TimerScreen.cpp
  gui/gameplay/popups/ToolScreen.cpp gui/widgets/MessageWidget.cpp
  # instance
  app/Game.cpp foundation/input/MouseManager.cpp gui/KRVRecordingManager.cpp
  gui/editor/SaveWorldCoordinator.cpp online/OnlineManager.cpp platform/sdk/MiniDmpSender.cpp
  story/StoryManager.cpp
  # currentBoard
  gui/editor/ConfigScreen.cpp gui/editor/WorldInfoPopup.cpp
  gui/gameplay/scene/GameplayNavigationHost.cpp story/ScriptTriggersCells.cpp
  story/ScriptTriggersEntities.cpp story/StoryCampaign.cpp
  # kPi
  render/KRVCamera.cpp render/passes/BackgroundParallax.cpp render/passes/EntitiesPass.cpp
  render/passes/LightingPass.cpp world/WeatherFieldClouds.cpp
  # kAnimation
  components/body/Component_Motion.cpp components/movers/Component_ControlledMovementSticky.cpp
  components/pathfinding/Component_BasePlatfinderControl.cpp
  components/pathfinding/Component_PlatfinderMovement.cpp
  # CONTROLLABLE
  entities/Component_Removal.cpp entities/EntityManager.cpp entities/EntityPredicates.cpp
  # currentProfile
  gui/gameplay/arcade/ArcadeReadouts.cpp gui/menu/SettingsScreen.cpp story/ScriptStateCommands.cpp
  # installed
  modes/StoryRunner.cpp render/RenderHost.cpp world/BackgroundHost.cpp
  # kColor
  modes/tools/GameBoardToolBucket.cpp modes/tools/RegionTool.cpp story/ScriptCellCommands.cpp
  # kIdBytes
  server/ServiceMessages.cpp server/ServiceRecords.cpp server/ServiceSocial.cpp
  # numberOr
  render/RayMaterial.cpp world/PointSpriteMaterial.cpp world/WeatherField.cpp
  # ANIMATION
  entities/Component_Defense.cpp entities/DeathSequence.cpp
  # currentCamera
  story/ScriptCameraCommands.cpp story/ScriptTriggersCamera.cpp
  # currentEntities
  story/ScriptEntityCommands.cpp story/ScriptThemeCommands.cpp
  # kEvents
  gui/gameplay/scene/Gameplay.cpp gui/menu/MainMenu.cpp
  # kOnCreate
  modes/tools/ToolSoundLoop.cpp modes/worlds/Template.cpp
  # kVoid
  components/body/Component_MovementH.cpp components/movers/Component_MovementSticky.cpp
  # RENDER
  entities/Component_Effects.cpp entities/Component_Render.cpp
  # topPopup
  gui/SceneNavigationHost.cpp gui/campaign/GameStoryInterface.cpp
  # a neighbour's using-directive makes its Action ambiguous
  gui/input/FocusManager.cpp
  # cellOf
  render/LightCounter.cpp
  # contains
  progress/Leaderboard.cpp
  # gMutex
  foundation/Preferences.cpp
  # installedHost
  modes/ModeHost.cpp
  # isPlainName
  world/Particle.cpp
  # kAir
  world/TransitionDepot.cpp
  # DEFENSE
  components/combat/Component_AttackOnEnter.cpp components/combat/Component_JumpAttack.cpp
  components/combat/Component_RitmicAttack.cpp components/control/Component_Controllable.cpp
  # kDefense
  components/pathfinding/Component_PfAttacker.cpp
  # kDesignWidth
  gui/LayoutTree.cpp
  # kKeyEscape
  gui/input/SteamControllerInput.cpp
  # kMaxFrom
  server/ServiceWorlds.cpp
  # kOutside
  components/body/Component_Physics.cpp
  # kPanel
  gui/editor/InfoScreenOnline.cpp
  # kParseError
  world/ElementCategoryDepot.cpp
  # kPlayingTimeFlag
  progress/ProfileManager.cpp
  # kRender
  modes/tools/GameBoardToolEntityPlacing.cpp
  # kRenderingFolder
  render/passes/ColorCorrectionPass.cpp
  # kRight
  gui/input/FocusMouse.cpp
  # kScene
  gui/menu/MainMenuActions.cpp
  # kTwoPi
  components/movers/Component_MovementSine.cpp
  # LASER_EMITTER
  entities/EntityTouch.cpp
  # lerp
  platform/engine/editor/ActionTimeline.cpp
  # MOTION
  components/control/ControllableButtonHandler.cpp
  # numberOr0
  world/GameClock.cpp
  # PHYSICS
  entities/Component_Trail.cpp
  # readNumber
  progress/RewardsSettings.cpp
  # readText
  progress/Profile.cpp
  # readWhole
  elements/PuzzleBehaviours.cpp
  # replacement
  store/Store.cpp
  # runningScene
  gui/editor/InfoScreen.cpp
  # state
  online/Api.cpp
  # textOf
  world/WorldModel.cpp
  # toByte
  platform/engine/math/Color.cpp
  # unitRandom
  world/PointSpriteManager.cpp
  # worldsFolder
  gui/editor/LoadWorld.cpp
  # zlib's crc32 clashes with the crc32 namespace of foundation/Device.h
  foundation/Compression.cpp
  # the carrier and boss set: kept out of the batches, so adding it left the others' batches
  # (and their cached objects) as they were
  app/GameCarrierHost.cpp components/combat/BossHudHost.cpp components/combat/Component_BossDefenseDisplay.cpp
  components/combat/Component_Heal.cpp components/creatures/CarrierComponents.cpp
  components/creatures/CarrierControlsHost.cpp components/creatures/Component_Brainiac.cpp
  components/creatures/Component_BrainiacControls.cpp components/creatures/Component_DarkMage.cpp
  components/creatures/Component_Human.cpp
)

function(batch_library_sources)
  if(LIBRARY_BATCH_SIZE LESS_EQUAL 1)
    return()
  endif()
  foreach(target ${ARGN})
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE BATCH
                          UNITY_BUILD_BATCH_SIZE ${LIBRARY_BATCH_SIZE})
  endforeach()
  # The stub each library holds defines the same function: alone, the linker takes one copy
  # and drops the others with their archive member; in a batch it would come with the batch.
  foreach(source cmake/stub.cpp ${SOURCES_COMPILED_ALONE})
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${source} TARGET_DIRECTORY ${ARGN}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()
