#pragma once
// The player's social identity on this platform: the Steam user's id and persona name, the
// Steam friends list and avatar pictures saved as PNG files. Other parts of the game do not
// talk to Steam for these; they call this wrapper and hear its results as listeners. Main
// thread only; listeners are called synchronously and must remove themselves before they go.

#include <string>
#include <vector>

namespace qz::sdk {

class SocialGaming {
public:
    class Listener {
    public:
        virtual ~Listener() = default;
        virtual void onLoggedIn(bool ok) { (void)ok; }
        // The friends' Steam ids as decimal texts, in Steam's order.
        virtual void onFriendsList(const std::vector<std::string>& ids) { (void)ids; }
        // error is empty when the picture was written.
        virtual void onPictureDownloaded(bool ok, const std::string& playerId, const std::string& error)
        {
            (void)ok, (void)playerId, (void)error;
        }
    };

    static constexpr int LOGGED_OUT = -2;
    static constexpr int LOGGED_IN = 1;

    static SocialGaming* getInstance();
    virtual ~SocialGaming();

    void init();
    // Reads the Steam user's id and name; listeners hear onLoggedIn(true).
    void login();
    void requestFriends();
    // Saves the player's own avatar as a PNG file at path (an absolute path).
    void downloadPictureToPath(const std::string& path);
    void downloadPictureForPlayerToPath(const std::string& playerId, const std::string& imagePath);

    // A null listener and one registered already are ignored.
    void addListener(Listener* listener);
    void removeListener(Listener* listener);

    std::string getUserId() const { return userId; }
    std::string getUserName() const { return userName; }
    // A fresh ticket by which Steam vouches for the logged-on user, for the service to check
    // before it ties the Steam id to an account; empty when Steam makes none.
    std::string getAuthTicket() const;
    int loginState = LOGGED_OUT;

    // Tests: back to a wrapper never logged in, without listeners.
    void reset();

private:
    SocialGaming() = default;
    void tellPicture(bool ok, const std::string& playerId, const std::string& error);

    std::vector<Listener*> listeners;
    std::string userId;
    std::string userName;
};

} // namespace qz::sdk
