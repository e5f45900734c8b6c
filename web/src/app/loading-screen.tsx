export function LoadingScreen() {
  return (
    <div className="loading-screen">
      <span />
      <strong>正在载入训练数据</strong>
    </div>
  );
}
