// Data check of the generated media: every sound under GameResources decodes through the
// game's own decoder, the music the game names exists, and the intro clip opens.
#include <gtest/gtest.h>

#include <filesystem>

#include "gui/Audio.h"
#include "foundation/audio/SoundFile.h"
#include "gui/widgets/VideoClipPlayer.h"

namespace {

namespace stdfs = std::filesystem;

TEST(MediaFilesTest, EveryAuthoredSoundDecodes)
{
    int count = 0;
    for (const auto& entry : stdfs::recursive_directory_iterator("GameResources")) {
        const std::string path = entry.path().generic_string();
        if (!entry.is_regular_file() || (entry.path().extension() != ".ogg" && entry.path().extension() != ".wav"))
            continue;
        ++count;
        std::unique_ptr<qz::tools::SoundFile> file = qz::tools::SoundFile::createForPath(path, -1);
        ASSERT_NE(file, nullptr) << path;
        qz::tools::SoundFileInfo info;
        ASSERT_TRUE(file->open(path, info)) << path;
        EXPECT_GT(info.sampleRate, 0) << path;
        EXPECT_GT(file->getDuration(), 0.02f) << path;
        std::vector<uint8_t> pcm;
        file->readAll(pcm);
        EXPECT_GT(pcm.size(), 1000u) << path;
    }
    EXPECT_GE(count, 17);
}

TEST(MediaFilesTest, TheTracksTheGameNamesExist)
{
    std::vector<std::string> tracks = {"m_intro.ogg",           "m_main_menu.ogg", "m_campaign_laser.ogg",
                                       "m_campaign_clones.ogg", "m_play_only.ogg", "m_end_victory.ogg",
                                       "m_end_fail.ogg"};
    tracks.insert(tracks.end(), audio::CREATE_MODE_TRACKS.begin(), audio::CREATE_MODE_TRACKS.end());
    for (const std::string& track : tracks) EXPECT_TRUE(stdfs::is_regular_file(audio::MUSIC_FOLDER + track)) << track;
    for (const char* sound : {"s_gui_popup.ogg", "s_gui_button.ogg", "s_gui_button_close.ogg",
                              "s_gui_purchase_unlock.ogg", "s_gui_purchase_error.ogg", "s_gui_purchase_confirm.ogg"})
        EXPECT_TRUE(stdfs::is_regular_file(audio::GUI_SFX_FOLDER + sound)) << sound;
    EXPECT_TRUE(stdfs::is_regular_file(audio::GAMEPLAY_SFX_FOLDER + "s_gameplay_objective_clear.ogg"));
    // The workers ask for "<job>Job.ogg" when a job changes and while they build, mine, drill
    // or float down.
    for (const char* job : {"Change", "Builder", "Miner", "Driller", "Paratrooper"})
        EXPECT_TRUE(stdfs::is_regular_file(std::string("GameResources/SFX/Entities/") + job + "Job.ogg")) << job;
    // The laser lab's pieces sound as they are set down.
    for (const char* piece : {"laser_emitter_place", "laser_glass_place", "laser_metal_place"})
        EXPECT_TRUE(stdfs::is_regular_file(std::string("GameResources/SFX/Entities/") + piece + ".ogg")) << piece;
}

TEST(MediaFilesTest, TheIntroClipOpens)
{
    VideoClipPlayer player;
    player.open("GameResources/Video/intro.ogv", 1);
    EXPECT_TRUE(player.isOpen());
    EXPECT_GT(player.getWidth(), 0);
    player.close();
}

} // namespace
