# Unity batches for the libraries (LIBRARY_BATCH_SIZE, see the top CMakeLists.txt).

# Sources compiled alone, each with the reason (a clash is a name in an anonymous namespace or
# a file-scope constant that a source of the same batch defines too).
set(SOURCES_COMPILED_ALONE
  app/Game.cpp                                       # its file-local instance clashes with a neighbour's
  components/body/Component_Motion.cpp               # its file-local kAnimation clashes with a neighbour's
  components/body/Component_MovementH.cpp            # its file-local kVoid clashes with a neighbour's
  components/body/Component_Physics.cpp              # its file-local kOutside clashes with a neighbour's
  components/control/ControllableButtonHandler.cpp   # its file-local MOTION clashes with a neighbour's
  components/movers/Component_ControlledMovementSticky.cpp # its file-local kAnimation clashes with a neighbour's
  components/movers/Component_MovementSine.cpp       # its file-local kTwoPi clashes with Component_HarmonicMotionV.cpp's
  components/movers/Component_MovementSticky.cpp     # its file-local kVoid clashes with a neighbour's
  components/pathfinding/Component_BasePlatfinderControl.cpp # its file-local kAnimation clashes with a neighbour's
  components/pathfinding/Component_PfAttacker.cpp    # its file-local kDefense clashes with Component_Bounce.cpp's
  components/pathfinding/Component_PlatfinderMovement.cpp # its file-local kAnimation clashes with a neighbour's
  elements/PuzzleBehaviours.cpp                      # its file-local readWhole clashes with ElectricDoorBehaviours.cpp's
  entities/Component_Defense.cpp                     # its file-local ANIMATION clashes with a neighbour's
  entities/Component_Effects.cpp                     # its file-local RENDER clashes with a neighbour's
  entities/Component_Removal.cpp                     # its file-local CONTROLLABLE clashes with a neighbour's
  entities/Component_Render.cpp                      # its file-local RENDER clashes with a neighbour's
  entities/Component_Trail.cpp                       # its file-local PHYSICS clashes with a neighbour's
  entities/DeathSequence.cpp                         # its file-local ANIMATION clashes with a neighbour's
  entities/EntityManager.cpp                         # its file-local CONTROLLABLE clashes with a neighbour's
  entities/EntityPredicates.cpp                      # its file-local CONTROLLABLE clashes with a neighbour's
  entities/EntityTouch.cpp                           # its file-local LASER_EMITTER clashes with CampaignThemeComponents.cpp's
  foundation/Compression.cpp                         # zlib's crc32 clashes with the crc32 namespace of foundation/Device.h
  foundation/Preferences.cpp                         # its file-local gMutex clashes with PlayerNotices.cpp's
  foundation/input/MouseManager.cpp                  # its file-local instance clashes with a neighbour's
  gui/KRVRecordingManager.cpp                        # its file-local instance clashes with a neighbour's
  gui/LayoutTree.cpp                                 # its file-local kDesignWidth clashes with App.cpp's
  gui/SceneNavigationHost.cpp                        # its file-local topPopup clashes with a neighbour's
  gui/campaign/DialogScreen.cpp                      # its file-local kLayout clashes with a neighbour's
  gui/campaign/GameStoryInterface.cpp                # its file-local topPopup clashes with a neighbour's
  gui/dialogs/ExitScreen.cpp                         # its file-local kLayout clashes with a neighbour's
  gui/dialogs/GenericPopup4.cpp                      # its file-local kLayout clashes with a neighbour's
  gui/dialogs/LevelUp.cpp                            # its file-local kLayout clashes with a neighbour's
  gui/editor/ConfigScreen.cpp                        # its file-local currentBoard clashes with a neighbour's
  gui/editor/ElementInfoPopup.cpp                    # its file-local kLayout clashes with a neighbour's
  gui/editor/ElementScreen.cpp                       # its file-local kLayout clashes with a neighbour's
  gui/editor/InfoScreen.cpp                          # its file-local runningScene clashes with a neighbour's
  gui/editor/InfoScreenOnline.cpp                    # its file-local kPanel clashes with a neighbour's
  gui/editor/LoadWorld.cpp                           # its file-local worldsFolder clashes with a neighbour's
  gui/editor/SaveWorldCoordinator.cpp                # its file-local instance clashes with a neighbour's
  gui/editor/WorldInfoPopup.cpp                      # its file-local currentBoard clashes with a neighbour's
  gui/editor/WorldNameScreen.cpp                     # its file-local kLayout clashes with a neighbour's
  gui/gameplay/arcade/ArcadeReadouts.cpp             # its file-local currentProfile clashes with a neighbour's
  gui/gameplay/arcade/ArcadeScreen.cpp               # its file-local kLayout clashes with a neighbour's
  gui/gameplay/arcade/ControllersScreen.cpp          # its file-local kLayout clashes with a neighbour's
  gui/gameplay/popups/HintScreen.cpp                 # its file-local kLayout clashes with a neighbour's
  gui/gameplay/popups/JobLevelConfigPopup.cpp        # its file-local kLayout clashes with a neighbour's
  gui/gameplay/popups/MissionScreen.cpp              # its file-local kLayout clashes with a neighbour's
  gui/gameplay/popups/PianoNoteScreen.cpp            # its file-local kLayout clashes with a neighbour's
  gui/gameplay/popups/SkinScreen.cpp                 # its file-local kLayout clashes with a neighbour's
  gui/gameplay/popups/SplashScreen.cpp               # its file-local kLayout clashes with a neighbour's
  gui/gameplay/popups/TimerScreen.cpp                # its file-local kLayout clashes with a neighbour's
  gui/gameplay/popups/ToolScreen.cpp                 # its file-local kLayout clashes with a neighbour's
  gui/gameplay/scene/Gameplay.cpp                    # its file-local kEvents clashes with a neighbour's
  gui/gameplay/scene/GameplayNavigationHost.cpp      # its file-local currentBoard clashes with a neighbour's
  gui/input/FocusManager.cpp                         # a neighbour's using-directive makes its Action ambiguous
  gui/input/FocusMouse.cpp                           # its file-local kRight clashes with KeyboardLighting.cpp's
  gui/input/SteamControllerInput.cpp                 # its file-local kKeyEscape clashes with BaseScene.cpp's
  gui/menu/MainMenu.cpp                              # its file-local kEvents clashes with a neighbour's
  gui/menu/MainMenuActions.cpp                       # its file-local kScene clashes with GameplayDeepLinks.cpp's
  gui/menu/SettingsScreen.cpp                        # its file-local currentProfile clashes with a neighbour's
  gui/widgets/MessageWidget.cpp                      # its file-local kLayout clashes with a neighbour's
  modes/ModeHost.cpp                                 # its file-local installedHost clashes with NavigationHost.cpp's
  modes/StoryRunner.cpp                              # its file-local installed clashes with ControlHost.cpp's
  modes/tools/GameBoardToolBucket.cpp                # its file-local kColor clashes with a neighbour's
  modes/tools/GameBoardToolEntityPlacing.cpp         # its file-local kRender clashes with EntityPlacement.cpp's
  modes/tools/RegionTool.cpp                         # its file-local kColor clashes with a neighbour's
  modes/tools/ToolSoundLoop.cpp                      # its file-local kOnCreate clashes with a neighbour's
  modes/worlds/Template.cpp                          # its file-local kOnCreate clashes with a neighbour's
  online/Api.cpp                                     # its file-local state clashes with Audio.cpp's
  online/OnlineManager.cpp                           # its file-local instance clashes with a neighbour's
  platform/engine/editor/ActionTimeline.cpp          # its file-local lerp clashes with ProgressTimer.cpp's
  platform/engine/math/Color.cpp                     # its file-local toByte clashes with CSLoader.cpp's
  platform/sdk/MiniDmpSender.cpp                     # its file-local instance clashes with a neighbour's
  progress/Leaderboard.cpp                           # its file-local contains clashes with Damage.cpp's
  progress/Profile.cpp                               # its file-local readText clashes with PlatfinderGraph.cpp's
  progress/ProfileManager.cpp                        # its file-local kPlayingTimeFlag clashes with a neighbour's
  progress/RewardsSettings.cpp                       # its file-local readNumber clashes with CopyBehaviours.cpp's
  render/KRVCamera.cpp                               # its file-local kPi clashes with a neighbour's
  render/LightCounter.cpp                            # its file-local cellOf clashes with Component_TopDownPhysics.cpp's
  render/RayMaterial.cpp                             # its file-local numberOr clashes with a neighbour's
  render/RenderHost.cpp                              # its file-local installed clashes with ControlHost.cpp's
  render/passes/BackgroundParallax.cpp               # its file-local kPi clashes with a neighbour's
  render/passes/ColorCorrectionPass.cpp              # its file-local kRenderingFolder clashes with a neighbour's
  render/passes/EntitiesPass.cpp                     # its file-local kPi clashes with a neighbour's
  render/passes/LightingPass.cpp                     # its file-local kPi clashes with a neighbour's
  server/ServiceMessages.cpp                         # its file-local kIdBytes clashes with a neighbour's
  server/ServiceRecords.cpp                          # its file-local kIdBytes clashes with a neighbour's
  server/ServiceSocial.cpp                           # its file-local kIdBytes clashes with a neighbour's
  server/ServiceWorlds.cpp                           # its file-local kMaxFrom clashes with a neighbour's
  store/Store.cpp                                    # its file-local replacement clashes with a neighbour's
  story/ScriptCameraCommands.cpp                     # its file-local currentCamera clashes with a neighbour's
  story/ScriptCellCommands.cpp                       # its file-local kColor clashes with a neighbour's
  story/ScriptEntityCommands.cpp                     # its file-local currentEntities clashes with a neighbour's
  story/ScriptStateCommands.cpp                      # its file-local currentProfile clashes with a neighbour's
  story/ScriptThemeCommands.cpp                      # its file-local currentEntities clashes with a neighbour's
  story/ScriptTriggersCamera.cpp                     # its file-local currentCamera clashes with a neighbour's
  story/ScriptTriggersCells.cpp                      # its file-local currentBoard clashes with a neighbour's
  story/ScriptTriggersEntities.cpp                   # its file-local currentBoard clashes with a neighbour's
  story/StoryCampaign.cpp                            # its file-local currentBoard clashes with a neighbour's
  story/StoryManager.cpp                             # its file-local instance clashes with a neighbour's
  world/BackgroundHost.cpp                           # its file-local installed clashes with ControlHost.cpp's
  world/ElementCategoryDepot.cpp                     # its file-local kParseError clashes with BackgroundDepot.cpp's
  world/GameClock.cpp                                # its file-local numberOr0 clashes with BackgroundDepot.cpp's
  world/Particle.cpp                                 # its file-local isPlainName clashes with DeleteLocalWorldTask.cpp's
  world/PointSpriteManager.cpp                       # its file-local unitRandom clashes with Component_ParticleSpawner.cpp's
  world/PointSpriteMaterial.cpp                      # its file-local numberOr clashes with a neighbour's
  world/TransitionDepot.cpp                          # its file-local kAir clashes with PipeBehaviours.cpp's
  world/WeatherField.cpp                             # its file-local numberOr clashes with a neighbour's
  world/WeatherFieldClouds.cpp                       # its file-local kPi clashes with a neighbour's
  world/WorldModel.cpp                               # its file-local textOf clashes with BaseScene.cpp's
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
