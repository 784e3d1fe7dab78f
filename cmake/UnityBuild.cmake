# Unity batches for the libraries (LIBRARY_BATCH_SIZE, see the top CMakeLists.txt).

# Sources compiled alone, under the name they share with a source of the same batch (a name
# in an anonymous namespace or a file-scope constant or function, which a batch would define
# twice), or with the reason.
set(SOURCES_COMPILED_ALONE
  clash:kLayout
  gui/campaign/DialogScreen.cpp gui/dialogs/ExitScreen.cpp gui/dialogs/GenericPopup4.cpp
  gui/dialogs/LevelUp.cpp gui/editor/ElementInfoPopup.cpp gui/editor/ElementScreen.cpp
  gui/editor/WorldNameScreen.cpp gui/gameplay/arcade/ArcadeScreen.cpp
  gui/gameplay/arcade/ControllersScreen.cpp gui/gameplay/popups/HintScreen.cpp
  gui/gameplay/popups/JobLevelConfigPopup.cpp gui/gameplay/popups/MissionScreen.cpp
  gui/gameplay/popups/PianoNoteScreen.cpp gui/gameplay/popups/SkinScreen.cpp
  gui/gameplay/popups/SplashScreen.cpp gui/gameplay/popups/TimerScreen.cpp
  gui/gameplay/popups/ToolScreen.cpp gui/widgets/MessageWidget.cpp
  clash:instance
  app/Game.cpp foundation/input/MouseManager.cpp gui/KRVRecordingManager.cpp
  gui/editor/SaveWorldCoordinator.cpp online/OnlineManager.cpp platform/sdk/MiniDmpSender.cpp
  story/StoryManager.cpp
  clash:currentBoard
  gui/editor/ConfigScreen.cpp gui/editor/WorldInfoPopup.cpp
  gui/gameplay/scene/GameplayNavigationHost.cpp story/ScriptTriggersCells.cpp
  story/ScriptTriggersEntities.cpp story/StoryCampaign.cpp
  clash:kPi
  render/KRVCamera.cpp render/passes/BackgroundParallax.cpp render/passes/EntitiesPass.cpp
  render/passes/LightingPass.cpp world/WeatherFieldClouds.cpp
  clash:kAnimation
  components/body/Component_Motion.cpp components/movers/Component_ControlledMovementSticky.cpp
  components/pathfinding/Component_BasePlatfinderControl.cpp
  components/pathfinding/Component_PlatfinderMovement.cpp
  clash:CONTROLLABLE
  entities/Component_Removal.cpp entities/EntityManager.cpp entities/EntityPredicates.cpp
  clash:currentProfile
  gui/gameplay/arcade/ArcadeReadouts.cpp gui/menu/SettingsScreen.cpp story/ScriptStateCommands.cpp
  clash:installed
  modes/StoryRunner.cpp render/RenderHost.cpp world/BackgroundHost.cpp
  clash:kColor
  modes/tools/GameBoardToolBucket.cpp modes/tools/RegionTool.cpp story/ScriptCellCommands.cpp
  clash:kIdBytes
  server/ServiceMessages.cpp server/ServiceRecords.cpp server/ServiceSocial.cpp
  clash:numberOr
  render/RayMaterial.cpp world/PointSpriteMaterial.cpp world/WeatherField.cpp
  clash:ANIMATION
  entities/Component_Defense.cpp entities/DeathSequence.cpp
  clash:currentCamera
  story/ScriptCameraCommands.cpp story/ScriptTriggersCamera.cpp
  clash:currentEntities
  story/ScriptEntityCommands.cpp story/ScriptThemeCommands.cpp
  clash:kEvents
  gui/gameplay/scene/Gameplay.cpp gui/menu/MainMenu.cpp
  clash:kOnCreate
  modes/tools/ToolSoundLoop.cpp modes/worlds/Template.cpp
  clash:kVoid
  components/body/Component_MovementH.cpp components/movers/Component_MovementSticky.cpp
  clash:RENDER
  entities/Component_Effects.cpp entities/Component_Render.cpp
  clash:topPopup
  gui/SceneNavigationHost.cpp gui/campaign/GameStoryInterface.cpp
  # a neighbour's using-directive makes its Action ambiguous
  alone:
  gui/input/FocusManager.cpp
  clash:cellOf
  render/LightCounter.cpp
  clash:contains
  progress/Leaderboard.cpp
  clash:gMutex
  foundation/Preferences.cpp
  clash:installedHost
  modes/ModeHost.cpp
  clash:isPlainName
  world/Particle.cpp
  clash:kAir
  world/TransitionDepot.cpp
  clash:DEFENSE
  components/combat/Component_AttackOnEnter.cpp components/combat/Component_JumpAttack.cpp
  components/combat/Component_RitmicAttack.cpp components/control/Component_Controllable.cpp
  clash:kDefense
  components/pathfinding/Component_PfAttacker.cpp
  clash:kDesignWidth
  gui/LayoutTree.cpp
  clash:kKeyEscape
  gui/input/SteamControllerInput.cpp
  clash:kMaxFrom
  server/ServiceWorlds.cpp
  clash:kOutside
  components/body/Component_Physics.cpp
  clash:kPanel
  gui/editor/InfoScreenOnline.cpp
  clash:kParseError
  world/ElementCategoryDepot.cpp
  clash:kPlayingTimeFlag
  progress/ProfileManager.cpp
  clash:kRender
  modes/tools/GameBoardToolEntityPlacing.cpp
  clash:kRenderingFolder
  render/passes/ColorCorrectionPass.cpp
  clash:kRight
  gui/input/FocusMouse.cpp
  clash:kScene
  gui/menu/MainMenuActions.cpp
  clash:kTwoPi
  components/movers/Component_MovementSine.cpp
  clash:LASER_EMITTER
  entities/EntityTouch.cpp
  clash:lerp
  platform/engine/editor/ActionTimeline.cpp
  clash:MOTION
  components/control/ControllableButtonHandler.cpp
  clash:numberOr0
  world/GameClock.cpp
  clash:PHYSICS
  entities/Component_Trail.cpp
  clash:readNumber
  progress/RewardsSettings.cpp
  clash:readText
  progress/Profile.cpp
  clash:readWhole
  elements/PuzzleBehaviours.cpp
  clash:replacement
  store/Store.cpp
  clash:runningScene
  gui/editor/InfoScreen.cpp
  clash:state
  online/Api.cpp
  clash:textOf
  world/WorldModel.cpp
  clash:toByte
  platform/engine/math/Color.cpp
  clash:unitRandom
  world/PointSpriteManager.cpp
  clash:worldsFolder
  gui/editor/LoadWorld.cpp
  # zlib's crc32 clashes with the crc32 namespace of foundation/Device.h
  alone:
  foundation/Compression.cpp
  # the carrier and boss set: kept out of the batches, so adding it left the others' batches
  # (and their cached objects) as they were
  any:
  app/GameCarrierHost.cpp components/combat/BossHudHost.cpp components/combat/Component_BossDefenseDisplay.cpp
  components/combat/Component_Heal.cpp components/creatures/CarrierComponents.cpp
  components/creatures/CarrierControlsHost.cpp components/creatures/Component_Brainiac.cpp
  components/creatures/Component_BrainiacControls.cpp components/creatures/Component_DarkMage.cpp
  components/creatures/Component_Human.cpp
  # Names the sources above share with each other, so their own batches keep them apart too
  clash:ANIMATION entities/Component_Defense.cpp entities/DeathSequence.cpp
    components/combat/Component_RitmicAttack.cpp components/control/ControllableButtonHandler.cpp
  clash:CONTROLLABLE entities/Component_Removal.cpp entities/EntityManager.cpp
    entities/EntityPredicates.cpp entities/Component_Defense.cpp
    components/control/Component_Controllable.cpp components/control/ControllableButtonHandler.cpp
  clash:CREATE_MODE entities/Component_Defense.cpp components/control/Component_Controllable.cpp
  clash:DEFENSE entities/Component_Removal.cpp entities/EntityPredicates.cpp
    components/combat/Component_AttackOnEnter.cpp components/combat/Component_JumpAttack.cpp
    components/combat/Component_RitmicAttack.cpp components/control/Component_Controllable.cpp
  clash:FOLLOW_ENTITY entities/DeathSequence.cpp entities/Component_Effects.cpp
  clash:MOTION entities/Component_Defense.cpp entities/DeathSequence.cpp
    components/control/Component_Controllable.cpp components/control/ControllableButtonHandler.cpp
    entities/Component_Trail.cpp
  clash:PHYSICS entities/Component_Defense.cpp entities/DeathSequence.cpp
    components/combat/Component_AttackOnEnter.cpp entities/Component_Trail.cpp
  clash:PI entities/Component_Defense.cpp entities/DeathSequence.cpp
  clash:RENDER entities/Component_Defense.cpp entities/DeathSequence.cpp
    entities/Component_Effects.cpp entities/Component_Render.cpp
    components/combat/Component_AttackOnEnter.cpp components/combat/Component_RitmicAttack.cpp
    components/control/ControllableButtonHandler.cpp entities/Component_Trail.cpp
  clash:cellOf components/body/Component_Motion.cpp components/body/Component_MovementH.cpp
    render/LightCounter.cpp components/body/Component_Physics.cpp
  clash:child gui/editor/ElementScreen.cpp gui/gameplay/popups/SkinScreen.cpp
  clash:currentBoard gui/gameplay/popups/PianoNoteScreen.cpp gui/gameplay/popups/TimerScreen.cpp
    gui/editor/ConfigScreen.cpp gui/gameplay/scene/GameplayNavigationHost.cpp
    story/ScriptTriggersCells.cpp story/ScriptTriggersEntities.cpp story/StoryCampaign.cpp
  clash:currentCamera story/ScriptCameraCommands.cpp story/ScriptTriggersCamera.cpp
  clash:currentEntities gui/gameplay/arcade/ArcadeScreen.cpp gui/gameplay/popups/SkinScreen.cpp
    story/ScriptEntityCommands.cpp story/ScriptThemeCommands.cpp
  clash:currentGrid modes/tools/RegionTool.cpp story/ScriptCellCommands.cpp
  clash:currentProfile gui/editor/SaveWorldCoordinator.cpp gui/gameplay/arcade/ArcadeReadouts.cpp
    gui/menu/SettingsScreen.cpp story/ScriptStateCommands.cpp gui/menu/MainMenu.cpp
  clash:drawUnit world/WeatherFieldClouds.cpp world/WeatherField.cpp
  clash:installed modes/StoryRunner.cpp render/RenderHost.cpp world/BackgroundHost.cpp
  clash:instance app/Game.cpp gui/KRVRecordingManager.cpp online/OnlineManager.cpp
  clash:kAnimation components/body/Component_Motion.cpp
    components/movers/Component_ControlledMovementSticky.cpp
    components/pathfinding/Component_BasePlatfinderControl.cpp
    components/pathfinding/Component_PlatfinderMovement.cpp
  clash:kColor modes/tools/GameBoardToolBucket.cpp modes/tools/RegionTool.cpp
  clash:kDefense components/body/Component_Motion.cpp
    components/pathfinding/Component_PfAttacker.cpp
  clash:kElements gui/editor/ElementScreen.cpp gui/gameplay/arcade/ArcadeReadouts.cpp
  clash:kEvents gui/editor/SaveWorldCoordinator.cpp gui/gameplay/scene/Gameplay.cpp
    gui/menu/MainMenu.cpp
  clash:kIdBytes server/ServiceMessages.cpp server/ServiceRecords.cpp server/ServiceSocial.cpp
  clash:kLayout gui/dialogs/ExitScreen.cpp gui/dialogs/GenericPopup4.cpp gui/dialogs/LevelUp.cpp
    gui/editor/ElementInfoPopup.cpp gui/editor/ElementScreen.cpp gui/editor/WorldNameScreen.cpp
    gui/gameplay/arcade/ArcadeScreen.cpp gui/gameplay/arcade/ControllersScreen.cpp
    gui/gameplay/popups/JobLevelConfigPopup.cpp gui/gameplay/popups/MissionScreen.cpp
    gui/gameplay/popups/PianoNoteScreen.cpp gui/gameplay/popups/SkinScreen.cpp
    gui/gameplay/popups/SplashScreen.cpp gui/gameplay/popups/TimerScreen.cpp
    gui/gameplay/popups/ToolScreen.cpp gui/widgets/MessageWidget.cpp
  clash:kMaxFrom server/ServiceMessages.cpp server/ServiceRecords.cpp server/ServiceSocial.cpp
    server/ServiceWorlds.cpp
  clash:kOnCreate modes/tools/ToolSoundLoop.cpp modes/worlds/Template.cpp
  clash:kOutside components/body/Component_Motion.cpp components/body/Component_Physics.cpp
  clash:kOwner render/RayMaterial.cpp world/PointSpriteMaterial.cpp
  clash:kPanel gui/editor/ElementScreen.cpp gui/widgets/MessageWidget.cpp
    gui/editor/InfoScreenOnline.cpp
  clash:kPi render/KRVCamera.cpp render/passes/BackgroundParallax.cpp render/passes/EntitiesPass.cpp
    render/passes/LightingPass.cpp world/WeatherFieldClouds.cpp world/WeatherField.cpp
  clash:kRenderingFolder render/passes/BackgroundParallax.cpp render/passes/ColorCorrectionPass.cpp
  clash:kScroll gui/gameplay/popups/MissionScreen.cpp gui/gameplay/popups/SkinScreen.cpp
  clash:kTile gui/gameplay/popups/SkinScreen.cpp gui/editor/LoadWorld.cpp
  clash:kVoid components/body/Component_Motion.cpp components/body/Component_MovementH.cpp
    components/movers/Component_MovementSticky.cpp
  clash:listed gui/gameplay/popups/MissionScreen.cpp entities/EntityPredicates.cpp
  clash:localized gui/editor/ElementScreen.cpp gui/editor/SaveWorldCoordinator.cpp
  clash:numberOr render/RayMaterial.cpp world/PointSpriteMaterial.cpp world/WeatherField.cpp
  clash:particleAt story/ScriptTriggersCells.cpp modes/tools/GameBoardToolBucket.cpp
    gui/input/FocusMouse.cpp
  clash:readNames entities/EntityPredicates.cpp world/ElementCategoryDepot.cpp
  clash:readNumber render/KRVCamera.cpp progress/RewardsSettings.cpp
  clash:replacement gui/KRVRecordingManager.cpp online/OnlineManager.cpp progress/ProfileManager.cpp
  clash:runningScene gui/dialogs/LevelUp.cpp gui/editor/InfoScreen.cpp
  clash:setLabel gui/editor/ElementScreen.cpp gui/menu/MainMenu.cpp
  clash:show gui/dialogs/GenericPopup4.cpp gui/gameplay/popups/MissionScreen.cpp
  clash:showChild gui/gameplay/popups/JobLevelConfigPopup.cpp gui/gameplay/popups/SkinScreen.cpp
  clash:showNode gui/editor/ElementScreen.cpp gui/widgets/MessageWidget.cpp
  clash:topPopup gui/SceneNavigationHost.cpp gui/campaign/GameStoryInterface.cpp
  clash:unitRandom render/KRVCamera.cpp world/PointSpriteManager.cpp
  clash:worldsFolder gui/editor/InfoScreenOnline.cpp gui/editor/LoadWorld.cpp
)

# The sources of that list do not go through one compile each: a library's are spread over
# batches of their own (build/alone-batches/), each source apart from every source it shares a
# set with, so the engine's and the standard library's headers are parsed once per batch here
# too (compiled one by one they cost as much as all the other batches). The markers: "clash:"
# and a name starts a set whose sources must not share a batch (a source may be listed under
# several names), "alone:" sources that are compiled alone, "any:" sources that may share a
# batch with any other.
function(batch_alone_sources target)
  get_target_property(sources ${target} SOURCES)
  set(members)
  foreach(source ${sources})
    if(IS_ABSOLUTE "${source}")
      file(RELATIVE_PATH source ${CMAKE_SOURCE_DIR} ${source})
    endif()
    list(APPEND members ${source})
  endforeach()
  # The target's sources in the list's order, each with the sets it belongs to.
  set(kind "")
  set(name "")
  set(order)
  set(alone)
  set(largest 1)
  foreach(item ${SOURCES_COMPILED_ALONE})
    if(item MATCHES "^(clash|alone|any):(.*)$")
      set(kind ${CMAKE_MATCH_1})
      set(name ${CMAKE_MATCH_2})
      set(size_${name} 0)
      continue()
    endif()
    if(NOT item IN_LIST members)
      continue()
    endif()
    string(MAKE_C_IDENTIFIER "${item}" id)
    if(kind STREQUAL "alone")
      list(APPEND alone ${item})
    elseif(NOT item IN_LIST order)
      list(APPEND order ${item})
    endif()
    if(kind STREQUAL "clash")
      list(APPEND sets_${id} ${name})
      math(EXPR size_${name} "${size_${name}} + 1")
      if(size_${name} GREATER largest)
        set(largest ${size_${name}})
      endif()
    endif()
  endforeach()
  list(REMOVE_ITEM order ${alone})
  list(LENGTH order count)
  if(count LESS 2)
    return()
  endif()
  math(EXPR batches "(${count} + ${LIBRARY_BATCH_SIZE} - 1) / ${LIBRARY_BATCH_SIZE}")
  if(largest GREATER batches)
    set(batches ${largest})
  endif()
  # Each source to the least filled batch that holds none of its sets (a new batch when every
  # one does).
  set(last -1)
  foreach(item ${order})
    string(MAKE_C_IDENTIFIER "${item}" id)
    set(best -1)
    if(last GREATER_EQUAL 0)
      foreach(batch RANGE ${last})
        set(free TRUE)
        foreach(name ${sets_${id}})
          if(name IN_LIST used_${batch})
            set(free FALSE)
          endif()
        endforeach()
        if(free AND (best EQUAL -1 OR load_${batch} LESS load_${best}))
          set(best ${batch})
        endif()
      endforeach()
    endif()
    math(EXPR next "${last} + 1")
    if(next LESS batches AND (best EQUAL -1 OR NOT load_${best} LESS 1))
      set(best ${next})
    endif()
    if(best EQUAL -1)
      set(best ${next})
    endif()
    if(best GREATER last)
      set(last ${best})
      set(load_${best} 0)
      set(used_${best})
      set(files_${best})
    endif()
    math(EXPR load_${best} "${load_${best}} + 1")
    list(APPEND used_${best} ${sets_${id}})
    list(APPEND files_${best} ${item})
  endforeach()
  foreach(batch RANGE ${last})
    list(LENGTH files_${batch} length)
    if(length LESS 2)
      continue()
    endif()
    set(content "// Sources of ${target} that cannot share its other batches (cmake/UnityBuild.cmake).\n")
    foreach(file ${files_${batch}})
      string(APPEND content "#include \"${CMAKE_SOURCE_DIR}/${file}\"\n")
      set_source_files_properties(${CMAKE_SOURCE_DIR}/${file} TARGET_DIRECTORY ${target}
                                  PROPERTIES HEADER_FILE_ONLY ON)
    endforeach()
    set(output ${CMAKE_BINARY_DIR}/alone-batches/${target}_${batch}.cpp)
    file(CONFIGURE OUTPUT ${output} CONTENT "${content}")
    target_sources(${target} PRIVATE ${output})
    set_source_files_properties(${output} TARGET_DIRECTORY ${target}
                                PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
  endforeach()
endfunction()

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
    if(NOT source MATCHES "^(clash|alone|any):")
      set_source_files_properties(${CMAKE_SOURCE_DIR}/${source} TARGET_DIRECTORY ${ARGN}
                                  PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  foreach(target ${ARGN})
    batch_alone_sources(${target})
  endforeach()
endfunction()
