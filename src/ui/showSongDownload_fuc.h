#pragma once
// The download screen of a song whose audio is not on the device yet, as the splash, the home
// play button and a song row put it up.
namespace eng {
class Node;
}
class DownLoadLayerClass;

/// Adds a download screen for song id ("%d.mp3" of the id) to parent at z-order 10000; on
/// success the screen starts the song itself. On a home scene, closing the screen without the song
/// resumes the home music. Returns the screen (owned by parent); null when
/// parent is null.
DownLoadLayerClass* showSongDownload_fuc(eng::Node* parent, int id);
