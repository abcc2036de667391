// Splitting the player's command line into words: the same rule on every
// system, so a BRASSWHIRL_PLAYER line means the same everywhere.
#include "platform/ProcessRun.h"

namespace bw {

std::vector<std::string> SplitCommandWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    char quote = 0;
    for (char c : line) {
        if (quote) {
            if (c == quote) quote = 0;
            else word.push_back(c);
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        if (c == '\'' || c == '"') quote = c;
        else word.push_back(c);
    }
    if (inWord) words.push_back(word);
    return words;
}

}  // namespace bw
