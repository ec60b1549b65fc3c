#ifndef WRITINGCOUNTERS_H
#define WRITINGCOUNTERS_H

// The writing counters of the open chapter, one record in the in-memory
// store: written by the writing timer and the chapter text widget, read by
// the status displays. The totals and the speed run on across chapters; the
// rest is reset when a chapter is shown.
struct T_WritingCounters
{
    int idleTotal = 0;
    int idleRun = 0;  // 0 while writing
    int activeTotal = 0;
    int speedTicks = 0;  // 0-9, ticks since the last speed measurement
    int wordCount = 0;   // as last seen by the tick
    int speed = 0;       // characters per hour; 0 before the first measurement
    double payRate = 0.0;  // currency units per 1000 characters
    bool started = false;
    bool active = false;
    int lastChangeTime = 0;  // serverNow of the last count change or typing key
    int typed = 0;           // since the last speed measurement
    int changeSum = 0;       // absolute count changes since the last snapshot
    int selectionWords = 0;
};

#endif
