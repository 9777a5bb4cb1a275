// The words of the show, laid out as the two strips show them: each row of a
// table is one pair, the Strip1 line first. A blank entry is one blank
// character, so the writer clears its strip for that pair.
#include "demo/texts.h"

namespace demo {

// clang-format off
const std::array<std::string_view, 58> IntroLines{
    "(Awesome full-blown",                 "shitty version)",
    " ",                                   " ",
    "Introducing...",                      " ",
    " ",                                   "The very first...",
    "-=+*intentional*+=-",                 " ",
    // The title in slanted letters: both rows are 21 characters long, so the
    // writer centres them alike and their strokes meet across the strips.
    "   __       __  /    ",               "    /_ /_/ / / /'|   ",
    " ",                                   " ",
    "Oh no!  Another cheap demo with no",  "fuckin' talent WHATSOEVER!",
    "And it uses Tolvanj's player,",       "not our own!",
    "And it's NOT EVEN A JOKE BY THE",     "GLASS OTTER!  (Hi Vek! \x01)",
    " ",                                   " ",
    "But hopefully, you won't die",        "of effects starvation.",
    " ",                                   " ",
    "The human body can live without",     "food for about a month...",
    "But only without sleep for",          "10 days.",
    " ",                                   " ",
    "Of course, a coder can live without", "sleep for 2 years! \x01",
    "(In fact, coders can only tolerate",  "1 hour of sleep for every 2 years!)",
    " ",                                   " ",
    "It's true, ISN'T IT?!?!",             " ",
    "Oh, yeah.  You don't know who this",  "zunky demo is from.",
    "Wait, can it be considered a demo?",  " ",
    " ",                                   "I guess not.",
    " ",                                   " ",
    "Well, in any case, it's from",        "GLoAMfrostMARBLEhollow.",
    "Yes, an American group.",             " ",
    " ",                                   "(How could you tell? :)",
    "Well, just wait and see...",          " ",
    " ",                                   "Never know what could fucking happen!",
};

const std::array<std::string_view, 54> GreetLines{
    "Oh, yeah.  Here's the standard greetz.", " ",
    "Greetz from Orvelin:",                   " ",
    // "Hi All." in slanted letters, 17 characters a row.
    " /_/.  /| /  /  /",                      "/ //  /-|/_ /_ . ",
    "Delvin Cragg",                           "(thanks for all the coffee)",
    "Tarbeck",                                "of the Rusty Spanner Collective",
    "Mopsy the cat",                          "(still asleep on the keyboard)",
    "Ruskin Pell",                            "of Grimwold Softworks",
    "The Ninth Turnip",                       "(our whole music department)",
    "Kazimir Fenn",                           "of Lantern Reef",
    "Biscuit",                                "(the dog who ate our backup disks)",
    "Odalys Quorn",                           "of The Brass Pelican Show",
    "Wendel Harrowgate",                      "of Sludgepipe Audio Works",
    "Pim and Pox",                            "of Damp Cellar Productions",
    "Thessaly Brook",                         "(get well soon!)",
    "Gunther the goldfish",                   "(sorry we forgot to feed you, buddy)",
    "Corvina Slate",                          "of Thirteen Bent Forks",
    "Mr. Boddle",                             "(best chemistry teacher in the world!)",
    "And all the other insane coders",        "and musicians out there!",
    " ",                                      " ",
    "Greetz from Brindlex:",                  " ",
    " ",                                      " ",
    "Greetz from everyone else:",             " ",
    " ",                                      " ",
    "(I couldn't get them to fucking",        "send 'em in just 3 days...)",
    " ",                                      " ",
    "That's all folks!",                      "(Help is on the way)",
    " ",                                      " ",
};

const std::array<std::string_view, 26> InfoLines{
    "Coding info:",                    " ",
    "Mode 13h single page",            "using 64k temp buffer",
    "3 5k buffers for text:",          "2 writers, 1 sinus thingy",
    "Using Tolvanj's MODCode",         "for player; sucky 4-channel!",
    "Using CGA hardware font to save", "what little memory is left! \x02",
    "Written with Kestrel Code 7,",    "using 286 opcodes",
    "Palette, buffer management by",   "Orvelin's Graphics Toolkit",
    "There are 100 stars, each",       "defined as a 48-bit record",
    "It uses a lot of memory,",        "and barely fits in the stack.",
    "And I'm surprised it fits in",    "the 2 segments allocated! \x02",
    " ",                               " ",
    " ",                               " ",
    " ",                               " ",
};

// The four trailing blanks keep the last 32 pixels of every wave strip row
// clear: the wave band's one-run copy wraps them onto the next screen row.
const std::array<std::string_view, 4> WavePatterns{
    "zunkzunkzunkzunkzunkzunkzunkzunkzunk    ",
    "ZUNKZUNKZUNKZUNKZUNKZUNKZUNKZUNKZUNK    ",
    "ZuNkZuNkZuNkZuNkZuNkZuNkZuNkZuNkZuNk    ",
    "ZnukZnukZnukZnukZnukZnukZnukZnukZnuk    ",
};
// clang-format on

const std::string_view TitleLine = "Bringing the world a step closer to shit";
const std::string_view LogoLetters = "GfMhzUnK";

}  // namespace demo
