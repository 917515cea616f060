// The song server's checks, for nginx's JavaScript module.
//
// A song address is /<T>/<D>/mp3/<id>.mp3. T is the minute the client signed in, "%Y%m%d%H%M" of
// the UTC+8 wall clock; D = md5(key + T + "/mp3/<id>.mp3") in lower-case hex. The key and the
// window come from the site's settings ($song_key, $song_window_minutes).

const crypto = require('crypto');

const UTC8_MS = 8 * 3600 * 1000;
const MINUTE_MS = 60 * 1000;

// The UTC milliseconds at which the UTC+8 minute t begins, or NaN when t names no calendar minute.
function signingMinuteMs(t) {
    const m = /^([0-9]{4})([0-9]{2})([0-9]{2})([0-9]{2})([0-9]{2})$/.exec(t);
    if (!m) return NaN;
    const year = Number(m[1]), month = Number(m[2]), day = Number(m[3]);
    const hour = Number(m[4]), minute = Number(m[5]);
    if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59) return NaN;
    const wall = new Date(Date.UTC(year, month - 1, day, hour, minute));
    wall.setUTCFullYear(year);  // Date.UTC reads years below 100 as 19xx
    // 30 February rolls over into March: no such minute.
    if (wall.getUTCFullYear() !== year || wall.getUTCMonth() !== month - 1 || wall.getUTCDate() !== day) return NaN;
    return wall.getTime() - UTC8_MS;
}

// "ok" when the request's address is signed with the key and its T lies within the window of this
// server's clock, "refused" otherwise. Used through js_set, so nothing here answers the request.
function access(r) {
    const v = r.variables;
    const key = v.song_key || '';
    const window = /^[0-9]{1,4}$/.test(v.song_window_minutes || '') ? Number(v.song_window_minutes) : NaN;
    if (key === '' || isNaN(window)) {
        r.error('song server settings: $song_key must be set and $song_window_minutes a whole number');
        return 'refused';
    }
    const t = v.song_t || '', digest = v.song_d || '', path = '/mp3/' + (v.song_name || '');
    const signedAt = signingMinuteMs(t);
    if (isNaN(signedAt) || !/^[0-9a-f]{32}$/.test(digest)) return 'refused';
    if (crypto.createHash('md5').update(key + t + path).digest('hex') !== digest) return 'refused';
    // T names a whole minute: a client's clock may be up to a minute past its start.
    const drift = Date.now() - signedAt;
    if (drift < -window * MINUTE_MS || drift >= (window + 1) * MINUTE_MS) return 'refused';
    return 'ok';
}

// /rest/api3.do?api=mtop.common.getTimestamp: this server's clock, in milliseconds as a string.
function webTime(r) {
    if (r.args.api !== 'mtop.common.getTimestamp') {
        r.return(404, 'not found\n');
        return;
    }
    r.headersOut['Content-Type'] = 'application/json';
    r.headersOut['Cache-Control'] = 'no-store';
    r.return(200, JSON.stringify({
        api: 'mtop.common.getTimestamp',
        v: '*',
        ret: ['SUCCESS::ok'],
        data: {t: String(Date.now())},
    }));
}

export default {access, webTime};
