// The sound cues of the live panel, made by code: each cue name the gauges
// play ("sound\CLICK.WAV" and its kin) maps to a short synthesized WAV file
// (16-bit mono PCM), so no sound file comes from anywhere else.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace host::web {

// The file names of the cues, as the gauges name them after "sound\".
const std::vector<std::string>& cue_names();

// The cue file name of a path a gauge played ("sound\CLICK.WAV" ->
// "CLICK.WAV"), or nothing when the path names no known cue.
std::optional<std::string> cue_of_path(const std::string& path);

// The WAV file of a cue name ("CLICK.WAV"), or nothing for another name.
std::optional<std::string> cue_wav(const std::string& name);

}  // namespace host::web
