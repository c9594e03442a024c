/*
 * Builds the surround's module arguments as one SPA JSON text. For each channel, a copy node feeds
 * a left and a right convolver, whose outputs go into mixL and mixR. The capture side is the
 * eight-channel sink, and the playback side is a passive stereo stream aimed at the headset's
 * sink.
 */
#include "SurroundGraph.h"

#include "SpaJsonText.h"

std::string SurroundGraph::ModuleArguments(const std::filesystem::path& responses, const std::string& targetName)
{
    const std::string file = SpaJsonString(responses.string());
    std::string nodes;
    std::string links;
    std::string inputs;
    std::string positions;
    for (size_t i = 0; i < kChannels.size(); ++i) {
        const std::string channel = kChannels[i].channel;
        // Mixer inputs count from 1, so channel i goes to mixer input i + 1; FL, for example, goes
        // to "In 1".
        const std::string in = std::to_string(i + 1);
        nodes += "{ type = builtin label = copy name = copy" + channel + " } ";
        for (const char* ear : {"L", "R"}) {
            const std::string convolver = "conv" + channel + "_" + ear;
            // Picks the file channel for this speaker and ear. For SL (i = 6) the left ear reads
            // channel 12 and the right ear channel 13, which matches the 16-channel layout.
            const size_t fileChannel = 2 * i + (ear[0] == 'R' ? 1 : 0);
            nodes += "{ type = builtin label = convolver name = " + convolver + " config = { filename = " + file
                     + " channel = " + std::to_string(fileChannel) + " } } ";
            links += "{ output = \"copy" + channel + ":Out\" input = \"" + convolver + ":In\" } ";
            links += "{ output = \"" + convolver + ":Out\" input = \"mix" + ear + ":In " + in + "\" } ";
        }
        inputs += "\"copy" + channel + ":In\" ";
        positions += channel + " ";
    }
    nodes += "{ type = builtin label = mixer name = mixL } { type = builtin label = mixer name = mixR } ";
    return "{ node.description = " + SpaJsonString(kDescription) + " media.name = " + SpaJsonString(kDescription)
           + " filter.graph = { nodes = [ " + nodes + "] links = [ " + links + "] inputs = [ " + inputs
           + "] outputs = [ \"mixL:Out\" \"mixR:Out\" ] }"
           + " capture.props = { node.name = " + SpaJsonString(kSinkName)
           + " media.class = Audio/Sink audio.channels = 8 audio.position = [ " + positions
           + "] priority.session = 2050 }"
           + " playback.props = { node.name = " + SpaJsonString(std::string(kSinkName) + ".output")
           + " node.passive = true audio.channels = 2 audio.position = [ FL FR ] target.object = "
           + SpaJsonString(targetName) + " } }";
}
