#pragma once
// The application object: the game derives its delegate from it and the engine calls its
// launch, background and foreground handlers and runs the frame loop.

#include <string>

#include "math/Color.h"

namespace cocos2d {

enum class LanguageType {
    ENGLISH = 0,
    CHINESE,
    FRENCH,
    ITALIAN,
    GERMAN,
    SPANISH,
    DUTCH,
    RUSSIAN,
    KOREAN,
    JAPANESE,
    HUNGARIAN,
    PORTUGUESE,
    ARABIC,
    NORWEGIAN,
    POLISH,
    TURKISH,
    UKRAINIAN,
    ROMANIAN,
    BULGARIAN,
    BELARUSIAN,
};

class ApplicationProtocol {
public:
    enum class Platform { OS_WINDOWS, OS_LINUX, OS_MAC, OS_ANDROID, OS_IPHONE, OS_IPAD };

    virtual ~ApplicationProtocol() = default;

    // Returns false to stop before the loop starts.
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() = 0;
    virtual void applicationWillEnterForeground() = 0;
    virtual void setAnimationInterval(float interval) = 0;
    virtual void initGLContextAttrs() {}
    virtual LanguageType getCurrentLanguage() = 0;
    virtual const char* getCurrentLanguageCode() = 0;
    virtual Platform getTargetPlatform() = 0;
    virtual std::string getVersion() = 0;
    virtual bool openURL(const std::string& url) = 0;
    virtual void applicationScreenSizeChanged(int, int) {}
};

class Application : public ApplicationProtocol {
public:
    // The delegate registers itself as the instance when it is constructed.
    Application();
    ~Application() override;

    static Application* getInstance();

    // Launch, then the frame loop until the window closes or the director ends. Returns 0 when
    // the loop ran, 1 when the launch refused.
    int run();
    // The two halves of run(): tests launch and then drive frames themselves.
    bool launch();
    void runLoop();

    void setAnimationInterval(float interval) override;
    float getAnimationInterval() const { return _animationInterval; }
    LanguageType getCurrentLanguage() override { return LanguageType::ENGLISH; }
    const char* getCurrentLanguageCode() override { return "en"; }
    Platform getTargetPlatform() override { return Platform::OS_LINUX; }
    std::string getVersion() override { return ""; }
    // The engine itself opens nothing; the game's own link opener does.
    bool openURL(const std::string&) override { return false; }

    // Default handlers: nothing happens.
    void applicationDidEnterBackground() override {}
    void applicationWillEnterForeground() override {}

    void setResourceRootPath(const std::string& rootPath) { _resourceRootPath = rootPath; }
    const std::string& getResourceRootPath() const { return _resourceRootPath; }

protected:
    static Application* s_sharedApplication;
    float _animationInterval = 1.0f / 60.0f;
    std::string _resourceRootPath;
};

} // namespace cocos2d
