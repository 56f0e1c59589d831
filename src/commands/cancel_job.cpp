#include "commands/host_commands.h"
#include "commands/jobs.h"

namespace tesselon {

// Ends the job's FFmpeg with everything it started; the waiting run_ffmpeg then answers "Cancelled".
Answer cancel_job(const std::string& id, Jobs& jobs) { return jobs.cancel(id); }

}  // namespace tesselon
