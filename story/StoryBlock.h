#pragma once
// A step of a running script that waits for something (a notice closing, a dialogue ending)
// before the script goes on. The script runtime implements it; screens only advance it.
class StoryBlock
{
public:
    virtual ~StoryBlock() = default;
    // Lets the waiting script go on.
    virtual void advance() = 0;
};
