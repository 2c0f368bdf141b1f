// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ffmpeg/ffmpeg_handles.h"

#include <mutex>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

namespace quavrel::ffmpeg {

std::string ErrorText(int err) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(err, text, sizeof text);
    return text;
}

void SilenceLibraryLog() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

bool CloseOutputFile(AVFormatContext& muxer, std::string& reason) {
    if (!muxer.pb) return true;
    avio_flush(muxer.pb);
    const int pending = muxer.pb->error;
    const int err = avio_closep(&muxer.pb);
    if (pending < 0 || err < 0) {
        reason = "writing the file failed: " + ErrorText(pending < 0 ? pending : err);
        return false;
    }
    return true;
}

}  // namespace quavrel::ffmpeg
